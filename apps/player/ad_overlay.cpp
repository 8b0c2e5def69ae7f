/*
 * Draws the simulated network's current ad as a full-screen ImGui window with a countdown and a
 * close button. The ad's state is read from the network on each call; only the shown id and its
 * start time are kept between calls. It must be called inside an ImGui frame.
 */
#include "ad_overlay.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"
#include "engine/services/ads.h"

bool AdOverlay::draw(engine::World& world, int width, int height) {
    auto* ads = world.findSystem<engine::Ads>();
    auto* network = ads ? ads->simulated() : nullptr;
    if (!network) return false;
    auto state = network->state();
    if (!state.showing) {
        // Forgetting the id makes the countdown start again even if the next ad carries the same
        // id.
        showingId_.clear();
        return false;
    }
    double now = SDL_GetTicks() / 1000.0;
    // A changed id restarts the clock, so an ad that directly follows another gets its full
    // length.
    if (state.showing->id != showingId_) {
        showingId_ = state.showing->id;
        shownAt_ = now;
    }
    const auto& settings = network->settings();
    bool rewarded = state.showing->format == engine::ads::AdFormat::Rewarded;
    double length = rewarded ? settings.watchLength : settings.interstitialLength;
    // With a length of 5 s, shown at 12.0 and now 13.4, 3.6 s are left; rounding up below shows 4,
    // and 0 never appears as a number.
    double left = std::max(0.0, length - (now - shownAt_));

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(float(width), float(height)));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(18, 22, 40, 250));
    ImGui::Begin("##advertisement", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImDrawList* list = ImGui::GetWindowDrawList();
    float w = float(width), h = float(height);
    list->AddRectFilledMultiColor(ImVec2(w * 0.1f, h * 0.15f), ImVec2(w * 0.9f, h * 0.75f), IM_COL32(240, 120, 40, 255),
                                  IM_COL32(250, 200, 60, 255), IM_COL32(90, 40, 160, 255), IM_COL32(40, 80, 200, 255));
    const char* title = rewarded ? "Rewarded advertisement" : "Advertisement";
    float big = std::max(18.0f, h * 0.07f);
    // The huge width limit keeps the text on one line, so its measured width can be used for
    // centring.
    ImVec2 size = ImGui::GetFont()->CalcTextSizeA(big, 1e9f, 0, title);
    list->AddText(ImGui::GetFont(), big, ImVec2((w - size.x) * 0.5f, h * 0.4f), IM_COL32_WHITE, title);

    char line[96];
    if (rewarded && left > 0) std::snprintf(line, sizeof line, "Reward in %d s", int(std::ceil(left)));
    else if (rewarded) std::snprintf(line, sizeof line, "Reward earned");
    else if (left > 0) std::snprintf(line, sizeof line, "Closes in %d s", int(std::ceil(left)));
    else std::snprintf(line, sizeof line, "Closing");
    float mid = std::max(14.0f, h * 0.04f);
    size = ImGui::GetFont()->CalcTextSizeA(mid, 1e9f, 0, line);
    list->AddText(ImGui::GetFont(), mid, ImVec2((w - size.x) * 0.5f, h * 0.8f), IM_COL32_WHITE, line);

    ImGui::SetCursorScreenPos(ImVec2(w - 130, 20));
    // The countdown only changes the text; in this method the ad is closed by this button alone,
    // at whatever time it is pressed.
    if (ImGui::Button("Close  X", ImVec2(110, 36))) network->close();
    ImGui::End();
    // Balances the push above; ImGui requires both this and End() on the same frame.
    ImGui::PopStyleColor();
    return true;
}

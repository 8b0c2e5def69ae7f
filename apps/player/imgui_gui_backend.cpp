/*
 * Turns each widget call into ImGui calls inside one window that lives from beginPass to endPass.
 * Widgets called outside a pass, or while the panels are hidden, draw nothing, report no click and
 * hand a slider's value back unchanged.
 */
#include "imgui_gui_backend.h"

#include <imgui.h>

#include <algorithm>
#include <string>

void ImGuiGuiBackend::beginPass(int screenWidth, int screenHeight) {
    widget_ = 0;
    // Fixed for the whole pass, so switching shown midway cannot leave ImGui's Begin without its
    // End.
    open_ = shown;
    if (!open_) return;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(float(screenWidth), float(screenHeight)));
    ImGui::Begin("##debug-gui", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoFocusOnAppearing);
}

void ImGuiGuiBackend::endPass() {
    if (open_) ImGui::End();
    open_ = false;
}

void ImGuiGuiBackend::box(const engine::Rect& r, std::string_view text) {
    if (!open_) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), IM_COL32(20, 20, 20, 170), 3);
    list->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), IM_COL32(200, 200, 200, 120), 3);
    std::string s(text);
    ImVec2 size = ImGui::CalcTextSize(s.c_str());
    list->AddText(ImVec2(r.x + (r.width - size.x) * 0.5f, r.y + 2), IM_COL32_WHITE, s.c_str());
}

void ImGuiGuiBackend::label(const engine::Rect& r, std::string_view text) {
    if (!open_) return;
    std::string s(text);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(r.x, r.y), IM_COL32_WHITE,
                                        s.c_str(), nullptr, r.width);
}

bool ImGuiGuiBackend::button(const engine::Rect& r, std::string_view text) {
    if (!open_) return false;
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    // Ids follow call order, so equal captions stay apart; a drag holds only while the order is
    // the same from frame to frame.
    ImGui::PushID(widget_++);
    // ImGui reads a zero size as automatic and a negative one as reaching to the edge, hence the
    // floor of 1.
    bool clicked = ImGui::Button(std::string(text).c_str(), ImVec2(std::max(1.0f, r.width), std::max(1.0f, r.height)));
    ImGui::PopID();
    return clicked;
}

float ImGuiGuiBackend::horizontalSlider(const engine::Rect& r, float value, float leftValue, float rightValue) {
    if (!open_) return value;
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    ImGui::PushID(widget_++);
    ImGui::SetNextItemWidth(std::max(1.0f, r.width));
    float lo = std::min(leftValue, rightValue), hi = std::max(leftValue, rightValue);
    // ImGui sliders grow to the right; a reversed slider runs on the mirrored value.
    bool reversed = leftValue > rightValue;
    // With left 10, right 0 and value 7, ImGui holds 3; dragging it to 4 returns 6.
    float shown = reversed ? lo + hi - value : value;
    shown = std::clamp(shown, lo, hi);
    // A reversed slider hides its number, which would be the mirrored one.
    ImGui::SliderFloat("##slider", &shown, lo, hi, reversed ? "" : "%.2f");
    ImGui::PopID();
    float result = reversed ? lo + hi - shown : shown;
    return std::clamp(result, lo, hi);
}

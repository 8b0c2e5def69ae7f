/*
 * Drives one session's world in a window, by hand, from a recording, from a script or as a timed
 * run. The constructor makes the session first and then ties input, sound, painting and device
 * services to its world. A frame of play takes window events, steps the world, passes its voices
 * to the sound output, paints and swaps. Painting also notes whether an ad covers the game, which
 * decides if the next frame of play feeds input to it.
 */
#include "player.h"

#include "engine/render/render_quality.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>

#include "apps/headless/session.h"
#include "audio_output.h"
#include "bench/resident_memory.h"
#include "engine/audio/audio_system.h"
#include "engine/content/json_value.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/replay/recording.h"
#include "engine/scene/world.h"
#include "engine/services/browser.h"
#include "engine/services/haptics.h"
#include "engine/services/system_browser_opener.h"
#include "engine/ui/debug_gui_system.h"
#include "frame_pacer.h"
#include "imgui_gui_backend.h"
#include "rumble.h"
#include "sdl_input.h"
#include "web_platform.h"

using engine::content::json;

namespace {

using Clock = std::chrono::steady_clock;
double millisecondsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

// The drawable size is read before the session is made, so the world starts with the window's real
// size in pixels. The session must come before what attaches to its world.
Player::Player(std::unique_ptr<Window> window, PlayerOptions options)
    : window_(std::move(window)), options_(std::move(options)) {
    window_->drawableSize(width_, height_);
    options_.run.screenWidth = width_;
    options_.run.screenHeight = height_;
    session_ = std::make_unique<Session>(options_.run);
    engine::World& world = session_->world();
    world.system<engine::RenderQuality>().shadowsAllowed = options_.shadows;
    input_ = std::make_unique<SdlInput>(world.system<engine::Input>());
    audio_ = std::make_unique<AudioOutput>();
    painter_ = std::make_unique<FramePainter>(options_.run.contentDir, window_->interfaceFont());
    if (options_.script.empty()) {
        // Scripted runs keep the recorder, so the protocol's gui op still answers.
        auto gui = std::make_unique<ImGuiGuiBackend>();
        // Kept before the move: the world's GuiSystem owns the backend from here on, and F1
        // reaches it through this pointer.
        gui_ = gui.get();
        world.system<engine::GuiSystem>().setBackend(std::move(gui));
#ifdef __EMSCRIPTEN__
        web::attach(world, [this](const std::string& line) { return session_->handle(line); });
#else
        if (auto rumble = Rumble::open()) world.system<engine::Haptics>().setDevice(std::move(rumble));
        world.system<engine::Browser>().setOpener(std::make_unique<engine::SystemBrowserOpener>());
#endif
    }
    // Played by hand, the touches are recorded as they come; scripted, the lines carry them.
    std::string error;
    if (!options_.run.record.empty() && !session_->startRecording(options_.run.record, options_.script.empty(), error))
        throw std::runtime_error(error);
}

// Defined here because the header only forward-declares Session, SdlInput, AudioOutput and
// FramePacer, and unique_ptr needs the complete types to delete them.
Player::~Player() = default;

bool Player::loadScene() {
    json request = {{"op", "load"}, {"scene", options_.scene}};
    json reply = json::parse(session_->handle(request.dump()));
    if (reply.value("ok", false)) return true;
    std::cerr << "longshot: scene " << options_.scene << " not loaded: " << reply.value("error", std::string()) << "\n";
    return false;
}

// Reads two sizes, since on a dense display the drawable has more pixels than the window has
// units: the world's screen gets the pixels, input gets both.
void Player::syncScreenSize() {
    int ww = 1, wh = 1;
    window_->drawableSize(width_, height_);
    window_->windowSize(ww, wh);
    engine::Screen& screen = session_->world().system<engine::Screen>();
    screen.setSize(width_, height_);
#ifdef __EMSCRIPTEN__
    screen.safeInsets = web::safeArea();  // the page's, which change as the phone turns
#else
    screen.safeInsets = options_.safeArea;
#endif
    input_->setSizes(width_, height_, ww, wh);
}

// Each event is converted to window units, shown to ImGui, checked for window changes and
// shortcuts, and only then fed to the game. The shortcuts therefore work even when feedGame is
// false.
bool Player::pumpEvents(bool feedGame) {
    bool open = true;
    // The game gets no clicks that land on a debug panel's control.
    bool overPanel = ImGui::GetCurrentContext() && (ImGui::IsAnyItemHovered() || ImGui::IsAnyItemActive());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        window_->toWindowUnits(e);
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) open = false;
        // Lets go of what is held, because its release may go to another window and never arrive
        // here. A replay skips this: an added release or pause would make it leave its recording.
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) && !replaying_) {
            input_->releaseAll();
            session_->world().system<engine::Input>().requestPause();
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            switch (e.key.keysym.sym) {
            case SDLK_F1:
                if (gui_) gui_->shown = !gui_->shown;
                break;
            case SDLK_F2:
                toggles_.gizmos = !toggles_.gizmos;
                break;
            case SDLK_F3:
                frameOverlay_ = !frameOverlay_;
                break;
            case SDLK_F11:
                window_->toggleFullscreen();
                break;
            case SDLK_ESCAPE:
            case SDLK_AC_BACK:
                if (!replaying_) session_->world().system<engine::Input>().requestPause();
                break;
            default:
                break;
            }
        }
        if (!feedGame) continue;
        // Only the press is held back; motion and release still go through, so a drag begun in the
        // game can end over a panel.
        if (e.type == SDL_MOUSEBUTTONDOWN && overPanel) continue;
        input_->feed(e);
    }
    return open;
}

// Only paints: stepping the world before and swapping the buffers after are the caller's part. The
// size is synced first so that the painter, the ad and a screenshot use the same one.
bool Player::paintFrame(const std::string& screenshot, std::string* error) {
    syncScreenSize();
    engine::World& world = session_->world();
    auto started = Clock::now();
    window_->beginGuiFrame();
    painter_->paint(world, width_, height_, toggles_);
    world.system<engine::GuiSystem>().runPass(world);
    bool covering = ads_.draw(world, width_, height_);
    // Only on the frame an ad first covers the game: touches held at that moment are let go,
    // because playFrame stops feeding input while adShowing_ is set and their release would be
    // lost.
    if (covering && !adShowing_) input_->releaseAll();
    adShowing_ = covering;
    if (frameOverlay_) drawFrameTimeOverlay();
    window_->endGuiFrame();
    bool saved = true;
    // The picture is taken before the caller swaps, since a swap leaves the back buffer's contents
    // undefined.
    if (!screenshot.empty()) {
        std::string why;
        saved = saveScreenshot(screenshot, width_, height_, why);
        if (!saved && error) *error = why;
    }
    drawTimes_.add(millisecondsSince(started));
    return saved;
}

void Player::drawFrameTimeOverlay() {
    // The pivot (1, 0) pins the top right corner: at a width of 1280 it sits at (1270, 10) however
    // wide the text grows.
    ImGui::SetNextWindowPos(ImVec2(float(width_) - 10, 10), ImGuiCond_Always, ImVec2(1, 0));
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("##frame-times", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoSavedSettings);
    double median = frameTimes_.median();
    ImGui::Text("frame %.1f ms (%.0f fps), 99%%: %.1f ms", median, median > 0 ? 1000.0 / median : 0.0,
                frameTimes_.percentile(0.99));
    ImGui::Text("drawing %.1f ms, 99%%: %.1f ms", drawTimes_.median(), drawTimes_.percentile(0.99));
    ImGui::Text("%d x %d", width_, height_);
    ImGui::End();
}

int Player::play() {
    if (!loadScene()) return 1;
    // Set after loading, so the load's duration isn't counted in the first frame's step.
    lastFrame_ = Clock::now();
#ifdef __EMSCRIPTEN__
    // The browser calls each frame from its own loop, paced by the display.
    web::runFrames([this] { return playFrame(); }, [this] { lastFrame_ = Clock::now(); });
#else
    pacer_ = std::make_unique<FramePacer>(window_->refreshRate());
    while (playFrame()) {}
#endif
    return 0;
}

bool Player::playFrame() {
    engine::World& world = session_->world();
    auto frameStart = Clock::now();
    if (session_->quitRequested() || !pumpEvents(!adShowing_)) return false;
    double dt = std::chrono::duration<double>(frameStart - lastFrame_).count();
    lastFrame_ = frameStart;
    syncScreenSize();
    // After a stall the world moves at most a quarter second: a gap of 2 s steps 0.25 s, one of
    // 0.016 s steps in full.
    float frameTime = float(std::min(dt, 0.25));
    if (auto* recorder = session_->recorder()) recorder->step(frameTime);
    world.step(frameTime);
    auto& audio = world.system<engine::AudioSystem>();
    audio_->prepare(audio.takeSceneClips(world));
    audio_->update(audio.voices(), world.clock().unscaledTime);
    paintFrame();
    window_->swap();
    if (pacer_) pacer_->afterSwap();
    frameTimes_.add(millisecondsSince(frameStart));
    return true;
}

// Returns 2 when the recording can't be started, 0 when it ran to its end without diverging, and 1
// otherwise, as when the window is closed early.
int Player::replay() {
    std::string error;
    engine::Replayer* replayer = session_->startReplay(options_.run.replay, error);
    if (!replayer) {
        std::cerr << "longshot: " << error << "\n";
        return 2;
    }
    engine::World& world = session_->world();
    FramePacer pacer(window_->refreshRate());
    replaying_ = true;
    // One recorded frame per painted frame; the window's own events only keep it open.
    for (bool playing = true; playing;) {
        if (!pumpEvents(false)) break;
        // The frame on which playFrame answers false is still painted and shown, since the loop
        // tests the flag only at its top.
        playing = replayer->playFrame();
        audio_->update(world.system<engine::AudioSystem>().voices(), world.clock().unscaledTime);
        paintFrame();
        window_->swap();
        pacer.afterSwap();
    }
    std::cout << replayVerdict(options_.run.replay, *replayer) << "\n";
    return replayer->reachedEnd() && !replayer->diverged() ? 0 : 1;
}

// A press and release at (x, y) in the window's units from its top left, as
// the display delivers a click: in its own pixels, then through what the
// window makes of them, to the game as a played click would go.
std::string Player::tapOp(const json& request) {
    if (!request.contains("x") || !request.contains("y") || !request["x"].is_number() || !request["y"].is_number())
        return json{{"ok", false}, {"error", "'x' and 'y' must be numbers"}}.dump();
    syncScreenSize();
    const int ratio = window_->pixelRatio();
    // At a pixel ratio of 2, a tap at (100, 50) becomes an event at (200, 100), which
    // toWindowUnits then converts as it would a real one. Fractions of a pixel are cut off.
    const int x = int(request["x"].get<double>() * ratio), y = int(request["y"].get<double>() * ratio);
    // The motion goes first so the pointer is in place when the button goes down. All three are
    // fed without a world step between them.
    for (Uint32 type : {Uint32(SDL_MOUSEMOTION), Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        window_->toWindowUnits(e);
        ImGui_ImplSDL2_ProcessEvent(&e);
        input_->feed(e);
    }
    return json{{"ok", true}}.dump();
}

// Answers the two ops that need the window. For other lines handled stays false and the empty
// reply means nothing: runScript then hands the line to the session.
std::string Player::windowOp(const std::string& line, bool& handled) {
    handled = false;
    // Parsing without exceptions gives a non-object for malformed text, which is left unhandled so
    // that the session answers it.
    json request = json::parse(line, nullptr, false);
    if (request.is_object() && request.value("op", json()) == "tap") {
        handled = true;
        return tapOp(request);
    }
    if (!request.is_object() || request.value("op", json()) != "screenshot") return {};
    handled = true;
    if (!request.contains("path") || !request["path"].is_string() || request["path"].get<std::string>().empty())
        return json{{"ok", false}, {"error", "'path' must be a file name"}}.dump();
    std::string path = request["path"].get<std::string>();
    std::string error;
    if (!paintFrame(path, &error)) return json{{"ok", false}, {"error", error}}.dump();
    return json{{"ok", true}, {"path", path}, {"width", width_}, {"height", height_}}.dump();
}

// Returns 2 when the script can't be read, 1 when a line failed and 0 otherwise; a failed line
// doesn't stop the rest. Nothing here steps the world by itself: it moves only as the session
// handles lines.
int Player::runScript() {
    std::ifstream in(options_.script);
    if (!in) {
        std::cerr << "longshot: cannot read script " << options_.script << "\n";
        return 2;
    }
    engine::World& world = session_->world();
    std::string line;
    int number = 0, failures = 0;
    while (!session_->quitRequested() && std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank and comment lines are passed over but already counted, so the number in an error
        // matches the script's line.
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
        if (!pumpEvents(false)) break;
        bool handled = false;
        std::string reply = windowOp(line, handled);
        if (!handled) {
            reply = session_->handle(line);
            paintFrame();
        }
        window_->swap();
        audio_->update(world.system<engine::AudioSystem>().voices(), world.clock().unscaledTime);
        std::cout << reply << "\n" << std::flush;
        json parsed = json::parse(reply, nullptr, false);
        if (!parsed.is_object() || !parsed.value("ok", false)) {
            ++failures;
            std::cerr << options_.script << ":" << number << ": " << parsed.value("error", std::string("failed")) << "\n";
        }
    }
    return failures == 0 ? 0 : 1;
}

int Player::bench() {
    // A script first sets the scene up (pressing play, opening the scope); else level 1 as it loads.
    if (!options_.script.empty() ? runScript() != 0 : !loadScene()) return 1;
    // Otherwise the swap could wait for the display and the frame times would show its refresh
    // rate.
    window_->setVsync(false);
    engine::World& world = session_->world();
    FrameTimes frames, drawing;
    // Processor time of every thread (the software renderer's too), from the
    // frame after the first ones, which compile shaders and upload the level.
    constexpr int kWarmFrames = 10;
    std::clock_t warm = std::clock();
    for (int i = 0; i < options_.benchFrames; ++i) {
        // For 100 frames the clock restarts at frame 10 and the total is divided by the 90 left;
        // with 10 or fewer, no processor time is printed.
        if (i == kWarmFrames) warm = std::clock();
        auto frameStart = Clock::now();
        if (!pumpEvents(false)) break;
        // A fixed step, so the simulated time per frame doesn't depend on how fast the machine
        // draws.
        world.step(options_.run.dt);
        auto drawStart = Clock::now();
        paintFrame();
        // The software renderer works behind the calls: wait for it, so the time is the drawing's.
        glFinish();
        drawing.add(millisecondsSince(drawStart));
        window_->swap();
        frames.add(millisecondsSince(frameStart));
    }
    std::cout << "frames: " << frames.count() << " at " << width_ << "x" << height_ << "\n";
    std::printf("drawing: median %.2f ms, 99th percentile %.2f ms\n", drawing.median(), drawing.percentile(0.99));
    std::printf("whole frame: median %.2f ms, 99th percentile %.2f ms\n", frames.median(), frames.percentile(0.99));
    if (int measured = options_.benchFrames - kWarmFrames; measured > 0)
        std::printf("processor time: %.2f ms a frame, all threads\n",
                    1000.0 * double(std::clock() - warm) / CLOCKS_PER_SEC / measured);
    if (double rss = residentMegabytes(); rss >= 0) std::printf("resident memory: %.1f MB\n", rss);
    std::fflush(stdout);
    return 0;
}

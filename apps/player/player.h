#pragma once
// The windowed front end around one protocol session's world: interactive
// play with the real frame time, scripted runs of the line protocol with
// screenshots, and frame-time measurement.
#include <chrono>
#include <memory>
#include <string>

#include "ad_overlay.h"
#include "apps/headless/options.h"
#include "engine/content/json_value.h"
#include "engine/render/screen.h"
#include "frame_painter.h"
#include "frame_times.h"
#include "window.h"

class AudioOutput;
class FramePacer;
class ImGuiGuiBackend;
class SdlInput;
class Session;

struct PlayerOptions {
    RunOptions run;
    bool prefsGiven = false;
    bool adsGiven = false;
    WindowOptions window;
    std::string scene = "SampleScene";
    std::string script;   // --script FILE
    int benchFrames = 0;  // --bench-frames N
    bool shadows = true;  // --quality high (the default) or low
    engine::SafeInsets safeArea;  // --safe-area L,T,R,B: pixels the interface keeps clear of
};

class Player {
public:
    Player(std::unique_ptr<Window> window, PlayerOptions options);
    ~Player();

    // Each returns the process's exit code.
    int play();
    int runScript();
    // Plays options.run.replay in the window.
    int replay();
    int bench();

private:
    bool loadScene();
    // One frame of play; false once the game quits or the window closes.
    bool playFrame();
    // Handles window events; false once the window is closed. Input reaches
    // the game only when `feedGame` is set.
    bool pumpEvents(bool feedGame);
    void syncScreenSize();
    // One painted frame; `screenshot` non-empty saves it there first.
    bool paintFrame(const std::string& screenshot = {}, std::string* error = nullptr);
    void drawFrameTimeOverlay();
    // The ops a script has beyond the protocol's: "screenshot" (path) and "tap" (x, y).
    std::string windowOp(const std::string& line, bool& handled);
    std::string tapOp(const engine::content::json& request);

    std::unique_ptr<Window> window_;
    PlayerOptions options_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<FramePainter> painter_;
    ImGuiGuiBackend* gui_ = nullptr;  // owned by the world's GuiSystem; null in scripted runs
    AdOverlay ads_;
    bool adShowing_ = false;
    bool replaying_ = false;  // what reaches the game comes from a recording alone
    PaintToggles toggles_;
    bool frameOverlay_ = false;
    std::chrono::steady_clock::time_point lastFrame_;
    std::unique_ptr<FramePacer> pacer_;  // the desktop's; the browser paces frames itself
    FrameTimes frameTimes_{240};
    FrameTimes drawTimes_{240};
    int width_ = 1, height_ = 1;
};

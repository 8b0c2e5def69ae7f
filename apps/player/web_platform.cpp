// The browser build's platform services; see web_platform.h. The page's own
// part (file systems, audio, fullscreen) is in web/pre.js and web/shell.html.
#ifdef __EMSCRIPTEN__
#include "web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <exception>
#include <iostream>
#include <memory>

#include "engine/content/json_value.h"
#include "engine/prefs/preferences.h"
#include "engine/render/screen.h"
#include "engine/scene/world.h"
#include "engine/services/browser.h"
#include "engine/services/haptics.h"
#include "engine/ui/layout.h"

namespace {

// A new tab, with no way back to this page. The engine's Browser has already
// refused anything but https://; the page checks again.
EM_JS(void, openInNewTab, (const char* address), {
    var url = UTF8ToString(address);
    if (url.lastIndexOf("https://", 0) !== 0) return;
    window.open(url, "_blank", "noopener,noreferrer");
});

EM_JS(bool, vibrate, (int milliseconds), {
    return typeof navigator.vibrate === "function" && navigator.vibrate(milliseconds);
});

EM_JS(bool, canVibrate, (), { return typeof navigator.vibrate === "function"; });

// web/pre.js copies the preferences' folder to IndexedDB, one copy at a time.
EM_JS(void, persistPreferences, (), { Module.longshotPersist(); });

// Audio keeps playing in a hidden tab unless its context is suspended.
// The page's safe-area insets (a notch, rounded corners) in drawable pixels:
// CSS env() values, read off a hidden probe, times the pixel ratio.
EM_JS(void, readSafeArea, (float* out), {
    let probe = Module.longshotSafeAreaProbe;
    if (!probe) {
        probe = document.createElement("div");
        probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;" +
            "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
        document.body.appendChild(probe);
        Module.longshotSafeAreaProbe = probe;
    }
    const style = getComputedStyle(probe), ratio = window.devicePixelRatio || 1;
    const inset = (v) => (parseFloat(v) || 0) * ratio;
    HEAPF32[(out >> 2) + 0] = inset(style.paddingLeft);
    HEAPF32[(out >> 2) + 1] = inset(style.paddingTop);
    HEAPF32[(out >> 2) + 2] = inset(style.paddingRight);
    HEAPF32[(out >> 2) + 3] = inset(style.paddingBottom);
});

EM_JS(void, setAudioRunning, (bool running), {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (running) context.resume().catch(function() {});
    else context.suspend();
});

class PageOpener : public engine::BrowserOpener {
public:
    void open(const std::string& address) override { openInNewTab(address.c_str()); }
};

class Vibration : public engine::HapticDevice {
public:
    void heavyImpulse() override { vibrate(250); }
};

struct Frames {
    std::function<bool()> frame;
    std::function<void()> resumed;
};
Frames* frames = nullptr;  // lives as long as the page
engine::World* playing = nullptr;
std::function<std::string(const std::string&)> protocol;
std::string lastReply;

void runFrame() {
    try {
        if (frames->frame()) return;
    } catch (const std::exception& e) {
        std::cerr << "longshot: " << e.what() << "\n";
    }
    emscripten_cancel_main_loop();
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) {
        emscripten_pause_main_loop();
        setAudioRunning(false);
    } else {
        frames->resumed();
        setAudioRunning(true);
        emscripten_resume_main_loop();
    }
    return true;
}

}  // namespace

namespace web {

void runFrames(std::function<bool()> frame, std::function<void()> resumed) {
    frames = new Frames{std::move(frame), std::move(resumed)};
    emscripten_set_visibilitychange_callback(nullptr, false, visibilityChanged);
    // 0: at the display's refresh (requestAnimationFrame); true: main's stack ends here.
    emscripten_set_main_loop(runFrame, 0, true);
    std::terminate();  // not reached
}

engine::SafeInsets safeArea() {
    float in[4] = {0, 0, 0, 0};
    readSafeArea(in);
    return {in[0], in[1], in[2], in[3]};
}

void attach(engine::World& world, std::function<std::string(const std::string&)> answer) {
    world.system<engine::Browser>().setOpener(std::make_unique<PageOpener>());
    if (canVibrate()) world.system<engine::Haptics>().setDevice(std::make_unique<Vibration>());
    world.system<engine::Preferences>().setOnWritten(persistPreferences);
    protocol = std::move(answer);
    playing = &world;
}

}  // namespace web

// Module.longshotProtocol(line) in web/pre.js: one line of the headless
// runner's protocol, answered with its reply line.
extern "C" EMSCRIPTEN_KEEPALIVE const char* longshot_protocol(const char* line) {
    lastReply = protocol ? protocol(line) : R"({"ok":false,"error":"the game has not started"})";
    return lastReply.c_str();
}

// Module.longshotScreenRect(path): where an interface object is laid out, as
// [left, top, width, height] in drawable pixels from the top left (the page
// divides by its pixel ratio); null when no active object on a canvas has that path.
extern "C" EMSCRIPTEN_KEEPALIVE const char* longshot_screen_rect(const char* path) {
    engine::GameObject* object = playing ? playing->scene().find(path) : nullptr;
    auto rect = object ? engine::elementRect(*object, engine::screenSizeOf(*playing)) : std::nullopt;
    if (!rect) {
        lastReply = "null";
    } else {
        engine::Rect r = rect->bounds();
        float screenHeight = float(playing->system<engine::Screen>().height);
        lastReply = engine::content::json::array({r.x, screenHeight - r.y - r.height, r.width, r.height}).dump();
    }
    return lastReply.c_str();
}
#endif

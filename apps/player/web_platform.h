#pragma once
// The player's platform services in a web page (the browser build): frames
// from the page's animation loop, pages opened in a new tab, vibration, the
// preferences kept in the browser's persistent storage, and the protocol
// entry point the page's scripts call (Module.longshotProtocol(line)).
// Nothing here exists in the desktop build.
#ifdef __EMSCRIPTEN__
#include <functional>
#include <string>

#include "engine/render/screen.h"

namespace engine {
class World;
}

namespace web {

// Runs `frame` once per display frame until it returns false; pauses while the
// tab is hidden and calls `resumed` when it shows again. Never returns.
[[noreturn]] void runFrames(std::function<bool()> frame, std::function<void()> resumed);

// The page's safe-area insets, in drawable pixels.
engine::SafeInsets safeArea();

// Gives the world the browser's opener, vibration and persistent preferences,
// and answers Module.longshotProtocol(line) with `protocol`.
void attach(engine::World& world, std::function<std::string(const std::string&)> protocol);

}  // namespace web
#endif

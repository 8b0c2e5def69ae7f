#pragma once
// What draws the immediate-mode GUI: the headless recorder (GuiRecorder) or
// the player's Dear ImGui backend. A pass is begun, receives the widgets of
// every onGui in scene order, and is ended.
#include <string_view>

#include "engine/ui/rect.h"

namespace engine {

class GuiBackend {
public:
    virtual ~GuiBackend() = default;

    virtual void beginPass(int /*screenWidth*/, int /*screenHeight*/) {}
    virtual void endPass() {}

    virtual void box(const Rect& rect, std::string_view text) = 0;
    virtual void label(const Rect& rect, std::string_view text) = 0;
    virtual bool button(const Rect& rect, std::string_view text) = 0;
    // The new value, within the range of the two ends (either may be larger).
    virtual float horizontalSlider(const Rect& rect, float value, float leftValue, float rightValue) = 0;
};

// While it lives, the Gui calls go to `backend` at this screen size; it
// begins the backend's pass and ends it.
class GuiPassScope {
public:
    GuiPassScope(GuiBackend& backend, int screenWidth, int screenHeight);
    ~GuiPassScope();
    GuiPassScope(const GuiPassScope&) = delete;
    GuiPassScope& operator=(const GuiPassScope&) = delete;

private:
    GuiBackend* previous_;
    int previousWidth_, previousHeight_;
};

}  // namespace engine

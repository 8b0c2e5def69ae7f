#pragma once
// The interface as a whole: the layout of every active canvas for the player
// to draw, and pointer hit testing for buttons.
//
// A button is clicked when the primary pointer is pressed and released inside
// it, and an interactable slider follows the pointer while it is held: the topmost active, enabled, interactable button under the pointer gets
// it. Topmost means the canvas with the highest sort order, and within a
// canvas the element drawn last (children over parents, later siblings over
// earlier ones). Only screen-space canvases take the pointer. The interface
// does not take touches away from the game: input stays visible to every
// component.
//
// Each frame the system reads the input's primary pointer after the frame
// ticks and delayed calls, so a release that opens a control's screen is not
// also seen by game code as a release made on that screen.
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/ref.h"
#include "engine/scene/system.h"
#include "engine/ui/layout.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class Slider;
class Text;
class World;

// One element to draw, with the interface components it carries (null when
// absent or disabled). Pointers are valid until the scene changes.
struct UiElement {
    GameObject* object = nullptr;
    ElementRect rect;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
};

struct UiCanvasLayer {
    Canvas* canvas = nullptr;
    ElementRect rect;
    std::vector<UiElement> elements;  // back to front
};

struct ClickOutcome {
    bool clicked = false;
    std::string reason;  // why not, when not clicked
    explicit operator bool() const { return clicked; }
};

class UiSystem : public System {
public:
    // After frame ticks and delayed calls, before tweens.
    static constexpr int kOrder = 50;

    explicit UiSystem(World& world) : world_(world) {}

    int order() const override { return kOrder; }
    void afterUpdate(World&, float) override;
    void sceneUnloading(World&) override {
        pressed_ = nullptr;
        dragged_ = nullptr;
    }

    // Every active canvas with its active elements, lowest sort order first
    // (canvases of equal order in scene order).
    std::vector<UiCanvasLayer> layout() const;

    // The button a press or release at this screen point (pixels, bottom-left
    // origin) would reach; null when none.
    Button* buttonAt(Vec2 screenPoint) const;
    // Pointer events, as the input feeds them each frame; the player or a
    // test may also call them directly.
    // A press on an interactable slider (with no control above it) drags it
    // until the release: its value follows the pointer across the bar.
    void pointerPressed(Vec2 screenPoint);
    void pointerDragged(Vec2 screenPoint);
    void pointerReleased(Vec2 screenPoint);
    // The interactable slider a press at this point would drag; null when none.
    Slider* sliderAt(Vec2 screenPoint, ElementRect* rect) const;
    // The button held down by the pointer, if any.
    Button* pressedButton() const;

    // Clicks a button as a tap on it would (the headless runner's click).
    ClickOutcome click(Button& button);

    // The colour of the button's state: disabled, pressed or normal.
    Color tintOf(const Button& button) const;

private:
    World& world_;
    Ref<Button> pressed_;
    Ref<Slider> dragged_;
};

}  // namespace engine

/*
 * Lays out the active canvases and turns pointer state into button clicks and slider drags.
 * layout() builds a fresh back-to-front list on each call, and the hit tests walk it in reverse to
 * meet the topmost element first. A press stores a button in pressed_ or a slider in dragged_, a
 * held pointer moves the slider, and a release clears both before it may click.
 */
#include "engine/ui/interface_system.h"

#include <algorithm>
#include <functional>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/interface_parts.h"

namespace engine {

// Out of line: Ref<Button> needs the whole Button, which this header leaves out.
Button* UiSystem::pressedButton() const { return pressed_.get(); }

namespace {

template <class T>
T* ifEnabled(T* c) {
    return c && c->enabled() ? c : nullptr;
}

// Disabled parts become null here, so the hit tests need no enabled check. The RectTransform is
// not filtered: even a disabled one shapes the layout.
UiElement elementOf(GameObject& o, const ElementRect& r, const UiParts& p) {
    return {&o, r, ifEnabled(p.image), ifEnabled(p.text), ifEnabled(p.button), ifEnabled(p.slider)};
}

// Depth first, parent before children: A with child A1, then sibling B, gives A, A1, B. Skipping
// an inactive or destroyed object drops its whole subtree.
void collect(GameObject& o, const ElementRect& r, std::vector<UiElement>& out) {
    for (Transform* child : o.transform().children()) {
        GameObject& c = child->gameObject();
        if (!c.activeSelf() || c.isDestroyed()) continue;
        UiParts parts = uiPartsOf(c);
        ElementRect cr = childRect(r, c, parts.rect);
        out.push_back(elementOf(c, cr, parts));
        collect(c, cr, out);
    }
}

}  // namespace

std::vector<UiCanvasLayer> UiSystem::layout() const {
    Vec2 screen = screenSizeOf(world_);
    std::vector<UiCanvasLayer> layers;
    for (const auto& object : world_.scene().objects()) {
        UiParts parts = uiPartsOf(*object);
        Canvas* canvas = parts.canvas;
        if (!canvas || !canvas->enabled() || object->isDestroyed() || !object->activeInTree()) continue;
        // A nested canvas gets no layer of its own, because collect() already gathers its elements
        // under the outermost one; a second layer would list them twice.
        if (rootCanvasOf(*object) != canvas) continue;
        UiCanvasLayer layer{canvas, canvasRect(*canvas, screen), {}};
        layer.elements.push_back(elementOf(*object, layer.rect, parts));
        collect(canvas->gameObject(), layer.rect, layer.elements);
        layers.push_back(std::move(layer));
    }
    std::stable_sort(layers.begin(), layers.end(),
                     [](const UiCanvasLayer& a, const UiCanvasLayer& b) { return a.canvas->sortOrder < b.canvas->sortOrder; });
    return layers;
}

// World-space layers are skipped because their rects are in canvas units, not screen pixels.
// Elements without a clickable button do not block the point.
Button* UiSystem::buttonAt(Vec2 p) const {
    auto layers = layout();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (layer->canvas->renderMode != CanvasRenderMode::ScreenSpace) continue;
        for (auto e = layer->elements.rbegin(); e != layer->elements.rend(); ++e)
            if (e->button && e->button->canClick() && e->rect.contains(p)) return e->button;
    }
    return nullptr;
}

Slider* UiSystem::sliderAt(Vec2 p, ElementRect* rect) const {
    auto layers = layout();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (layer->canvas->renderMode != CanvasRenderMode::ScreenSpace) continue;
        for (auto e = layer->elements.rbegin(); e != layer->elements.rend(); ++e) {
            if (!e->rect.contains(p)) continue;
            if (e->button && e->button->canClick()) return nullptr;  // a control above the bar takes it
            if (e->slider && e->slider->interactable) {
                // Written only on a hit; otherwise the caller's rect stays as it was.
                if (rect) *rect = e->rect;
                return e->slider;
            }
        }
    }
    return nullptr;
}

void UiSystem::afterUpdate(World& world, float) {
    Input* input = world.findSystem<Input>();
    if (!input) return;
    if (input->pointerPressed()) pointerPressed(input->pointerPosition());
    else if (input->pointerHeld() && dragged_) pointerDragged(input->pointerPosition());
    // Not part of the chain above, so a press and release within one frame still make a click.
    if (input->pointerReleased()) pointerReleased(input->pointerPosition());
}

void UiSystem::pointerPressed(Vec2 p) {
    pressed_ = buttonAt(p);
    dragged_ = pressed_ ? nullptr : sliderAt(p, nullptr);
    // Moves the slider to the press point at once; returns early when no slider was taken.
    pointerDragged(p);
}

void UiSystem::pointerDragged(Vec2 p) {
    Slider* slider = dragged_.get();
    if (!slider || !slider->gameObject().activeInTree()) return;
    // The bar's place now: it may have moved since the press.
    for (const auto& layer : layout())
        for (const auto& e : layer.elements)
            if (e.slider == slider) {
                Rect r = e.rect.bounds();
                // The share is measured along screen x: a bar from 100 with width 200 and the
                // pointer at 150 gives 0.25. Beyond the ends the setter clamps it. The width test
                // avoids dividing by zero.
                if (r.width > 0) slider->setNormalizedValue((p.x - r.x) / r.width);
                return;
            }
}

void UiSystem::pointerReleased(Vec2 p) {
    Button* down = pressed_.get();
    // Both are cleared before the click, so its handlers find no button held. `down` is
    // dereferenced only once buttonAt has found it in the current layout.
    pressed_ = nullptr;
    dragged_ = nullptr;
    if (down && buttonAt(p) == down) down->click();
}

// The checks run from the object to the button, and the first that fails supplies the reason. No
// pointer position or hit test is involved.
ClickOutcome UiSystem::click(Button& b) {
    if (!b.gameObject().activeInTree())
        return {false, "'" + b.gameObject().path() + "' is not active in the hierarchy"};
    if (!b.enabled()) return {false, "the button on '" + b.gameObject().path() + "' is disabled"};
    if (!b.interactable) return {false, "the button on '" + b.gameObject().path() + "' is not interactable"};
    return {b.click(), {}};
}

// Disabled wins over pressed. A held button keeps its pressed colour when the pointer slides off
// it, since moving does not change pressed_.
Color UiSystem::tintOf(const Button& b) const {
    if (!b.interactable) return b.disabledColor;
    if (pressed_.get() == &b) return b.pressedColor;
    return b.normalColor;
}

}  // namespace engine

/*
 * Sorts an object's components into one slot per interface kind. uiPartsOf gets a bit mask for
 * each component from kindsOf, skips empty masks and offers the component to every slot whose bit
 * is set. The masks sit in a table shared by all calls, so the dynamic casts run only when a type
 * is first met.
 */
#include "engine/ui/interface_parts.h"

#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

enum Kind : uint8_t { kCanvas = 1, kRect = 2, kImage = 4, kText = 8, kButton = 16, kSlider = 32 };

uint8_t kindsOf(const Component& c) {
    // Keyed by the dynamic type; main thread only, like the rest of the interface.
    static std::unordered_map<const std::type_info*, uint8_t> known;
    const std::type_info* type = &typeid(c);
    auto it = known.find(type);
    if (it != known.end()) return it->second;
    uint8_t k = 0;
    if (dynamic_cast<const Canvas*>(&c)) k |= kCanvas;
    if (dynamic_cast<const RectTransform*>(&c)) k |= kRect;
    if (dynamic_cast<const Image*>(&c)) k |= kImage;
    if (dynamic_cast<const Text*>(&c)) k |= kText;
    if (dynamic_cast<const Button*>(&c)) k |= kButton;
    if (dynamic_cast<const Slider*>(&c)) k |= kSlider;
    known.emplace(type, k);
    return k;
}

// The static_cast relies on the caller having seen T's bit in the mask. A filled slot is left
// alone, so the first component wins.
template <class T>
void take(T*& slot, Component* c) {
    if (!slot) slot = static_cast<T*>(c);
}

}  // namespace

UiParts uiPartsOf(const GameObject& object) {
    UiParts p;
    for (const auto& owned : object.components()) {
        Component* c = owned.get();
        uint8_t k = kindsOf(*c);
        if (!k) continue;
        // Separate tests, not a chain: a type with mask 6 fills both rect and image.
        if (k & kCanvas) take(p.canvas, c);
        if (k & kRect) take(p.rect, c);
        if (k & kImage) take(p.image, c);
        if (k & kText) take(p.text, c);
        if (k & kButton) take(p.button, c);
        if (k & kSlider) take(p.slider, c);
    }
    return p;
}

}  // namespace engine

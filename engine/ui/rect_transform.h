#pragma once
// The rect of an interface element, placed relative to its parent's rect.
//
// The anchors are points of the parent's rect given as fractions of its size
// (0, 0 bottom left; 1, 1 top right). The element's size is the span between
// its anchors plus `sizeDelta`, so equal anchors give a fixed size and spread
// anchors stretch with the parent. The pivot is the element's own origin as a
// fraction of its size; it turns and scales about it.
//
// The object's local position (x, y) is the anchored position: where the pivot
// sits relative to the anchor point (the point between the anchors that the
// pivot picks). Tweens and game code that move an element's local position
// therefore move it on the interface, and an element anchored to a corner
// keeps its distance to that corner on every screen. z is not used.
// The object's local scale (x, y) and its turn about z apply too.
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
};

}  // namespace engine

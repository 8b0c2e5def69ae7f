#pragma once
// Where interface elements are. Every element has a rect in its own units,
// with its pivot at the origin, and a map from those units to its canvas:
//   screen-space canvas: screen pixels with the origin at the bottom left and
//     y up, the same pixels as the input's touches (the player flips y to draw);
//   world-space canvas: the canvas object's local units (the player places
//     them with the canvas object's world transform).
// An object without a RectTransform under a canvas groups its children: it
// keeps its parent's rect and applies its own position, turn and scale.
#include <array>
#include <optional>

#include "engine/math/vec.h"
#include "engine/ui/affine.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;
class GameObject;
class RectTransform;
class World;

struct ElementRect {
    Rect local;        // in the element's units, its pivot at (0, 0)
    Affine2 toCanvas;  // element units to canvas units

    // Corners in canvas units: bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> corners() const;
    // The smallest upright rect around the corners.
    Rect bounds() const;
    // True when a point in canvas units lies inside the (possibly turned) rect.
    bool contains(Vec2 canvasPoint) const;
};

// The canvas an object draws on: the outermost Canvas among the object and
// its parents; null when there is none.
Canvas* rootCanvasOf(const GameObject& object);

// The canvas's own rect: the whole screen for screen-space canvases.
ElementRect canvasRect(const Canvas& canvas, Vec2 screenSize);
// The rect of `child` given the rect of its parent.
ElementRect childRect(const ElementRect& parent, const GameObject& child);
// The same, for a caller that has the child's RectTransform at hand (null: none).
ElementRect childRect(const ElementRect& parent, const GameObject& child, const RectTransform* rect);
// The rect of any object on a canvas, walking down from its root canvas;
// none when it is on no canvas.
std::optional<ElementRect> elementRect(const GameObject& object, Vec2 screenSize);

// The screen size the interface lays out for (the Screen system's).
Vec2 screenSizeOf(World& world);

}  // namespace engine

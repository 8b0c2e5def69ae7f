#pragma once
// The root of a tree of interface elements. A screen-space canvas covers the
// screen's safe area and is laid out in reference pixels: a canvas made for a
// reference resolution scales to any screen by matching its height, so a
// layout keeps its vertical fit on every phone and wider screens show more
// room at the sides (anchors decide where that room goes). Matching by
// `Expand` scales by whichever side is shorter for the reference, so a
// narrower screen (4:3) shows more room above and below instead of cutting
// the sides off. A world-space canvas sits in the
// scene like any object (floating health bars): its rect is its own
// RectTransform's, in the canvas object's local units.
//
// Canvases draw in their sort order, lowest first; a canvas inside another
// canvas is part of the outer one.
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/field_traits.h"

namespace engine {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };
enum class CanvasMatch { Height, Expand };

template <>
struct EnumNames<CanvasRenderMode> {
    static std::vector<std::string> get() { return {"ScreenSpace", "WorldSpace"}; }
};
template <>
struct EnumNames<CanvasMatch> {
    static std::vector<std::string> get() { return {"Height", "Expand"}; }
};

class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    Vec2 referenceResolution{1920, 1080};
    CanvasMatch match = CanvasMatch::Height;
    int sortOrder = 0;

    // Screen pixels per reference pixel for a screen (or safe area) of that
    // size: its height over the reference height, or with Expand the smaller
    // of the height and width ratios (1 for world-space canvases and for a
    // reference height of 0).
    float scaleFactor(Vec2 screenSize) const;
};

}  // namespace engine

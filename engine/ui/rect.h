#pragma once
// An axis-aligned rectangle: a corner (x, y) and a size. Interface rects are
// in units with y up; the debug GUI's pixel rects have their origin at the top
// left of the screen with y down, so there (x, y) is the top-left corner.
#include <algorithm>

#include "engine/math/vec.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Edges count as inside; a rect given with a negative size still works.
    bool contains(Vec2 p) const {
        return p.x >= std::min(x, x + width) && p.x <= std::max(x, x + width) &&
               p.y >= std::min(y, y + height) && p.y <= std::max(y, y + height);
    }

    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine

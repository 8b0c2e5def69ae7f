#pragma once
// A 2D affine map, p' = [a c; b d] p + (tx, ty). Interface elements are placed
// by chaining one per element from the canvas down: move to the pivot, then the
// element's own turn and scale.
#include <optional>

#include "engine/math/vec.h"

namespace engine {

struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine2 translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine2 scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // The map whose x axis becomes `xAxis` and y axis becomes `yAxis`.
    static constexpr Affine2 axes(Vec2 xAxis, Vec2 yAxis) { return {xAxis.x, xAxis.y, yAxis.x, yAxis.y, 0, 0}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 applyLinear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // This map after `inner`: (*this * inner).apply(p) == apply(inner.apply(p)).
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    // None for a map that flattens the plane (a zero scale, an edge-on turn).
    std::optional<Affine2> inverse() const {
        float det = a * d - b * c;
        if (det > -1e-12f && det < 1e-12f) return std::nullopt;
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return Affine2{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

}  // namespace engine

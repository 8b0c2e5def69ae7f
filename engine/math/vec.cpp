/*
 * Approximate equality, distance, blending, stepping and angles, built on the inline Vec3
 * operators and the scalar helpers.
 */
#include "engine/math/vec.h"

#include <algorithm>

#include "engine/math/scalar.h"

namespace engine {

bool Vec3::operator==(const Vec3& o) const { return (*this - o).sqrMagnitude() < kEqualSqrDistance; }

float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }

Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 delta = target - current;
    float dist = delta.magnitude();
    // The zero test covers a negative maxDelta, where an arrived point would otherwise divide by
    // zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + delta / dist * maxDelta;
}

float angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can carry the cosine past 1, where acos gives NaN.
    float c = std::clamp(dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

}  // namespace engine

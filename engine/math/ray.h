#pragma once
// A half-line: camera rays for picking, and what physics ray casts take.
#include "engine/math/vec.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length

    constexpr Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(d.normalized()) {}
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine

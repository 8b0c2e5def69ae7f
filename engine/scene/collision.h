#pragma once
// What a collision-enter callback receives about the other side.
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/ref.h"

namespace engine {

struct ContactPoint {
    Vec3 point;
    Vec3 normal;
};

struct Collision {
    Ref<GameObject> gameObject;  // the other object
    Ref<Component> collider;     // the other object's collider
    std::vector<ContactPoint> contacts;  // first contact first
    Vec3 relativeVelocity;
};

}  // namespace engine

#pragma once
// What a ray cast found. The pointers stay valid for the rest of the frame.
#include "engine/math/vec.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct RayHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider moves with, if any
    Vec3 point;
    Vec3 normal;  // of the surface hit, facing the ray's origin
    float distance = 0;

    GameObject& gameObject() const;
    Transform& transform() const;
};

}  // namespace engine

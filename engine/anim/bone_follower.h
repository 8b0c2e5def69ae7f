#pragma once
// Keeps its object on a bone of a model built under its parent, at a fixed
// offset in the bone's space, while the object stays where it is in the tree
// (so "Rifleman/Head" still names the head's collider). It follows after the
// animation has posed the bones, in the late tick. Content adds one for
// `"follow": "<bone>"`.
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class BoneFollower : public Component {
public:
    Ref<Transform> bone;
    Vec3 position;  // the offset in the bone's space, metres
    Quat rotation;

    // Sets the offset that keeps the object where it is relative to the bone now.
    void keepCurrentOffset();
    // Moves the object onto the bone now.
    void follow();

    void onLateTick() override { follow(); }
};

}  // namespace engine

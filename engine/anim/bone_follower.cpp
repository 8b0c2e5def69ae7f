#include "engine/anim/bone_follower.h"

#include "engine/scene/registry.h"
#include "engine/scene/transform.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(BoneFollower) {
    type.field("bone", &BoneFollower::bone).field("position", &BoneFollower::position).field("rotation", &BoneFollower::rotation);
}

namespace {

// The bone's pose in the space of `space` (an ancestor of the bone), times an offset.
void poseIn(const Transform* space, const Transform& bone, Vec3& p, Quat& r) {
    for (const Transform* x = &bone; x && x != space; x = x->parent()) {
        Vec3 s = x->localScale();
        p = x->localPosition() + x->localRotation() * Vec3{p.x * s.x, p.y * s.y, p.z * s.z};
        r = x->localRotation() * r;
    }
}

}  // namespace

void BoneFollower::keepCurrentOffset() {
    Transform* b = bone.get();
    if (!b) return;
    Vec3 p;
    Quat r;
    poseIn(transform().parent(), *b, p, r);
    // object = bone * offset, so offset = bone⁻¹ * object (the bone's scale taken as one).
    Quat inv = r.inverse();
    position = inv * (transform().localPosition() - p);
    rotation = inv * transform().localRotation();
}

void BoneFollower::follow() {
    Transform* b = bone.get();
    if (!b) return;
    Vec3 p = position;
    Quat r = rotation;
    poseIn(transform().parent(), *b, p, r);
    transform().setLocalPosition(p);
    transform().setLocalRotation(r);
}

}  // namespace engine

/*
 * Level start freezes the rigid bodies of the listed colliders, and Enemy_Ragdoll_On frees them
 * again.
 */
#include "game/enemies/get_ragdoll.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/registry.h"

LONGSHOT_REGISTER_COMPONENT(Get_Ragdoll) {
    type.field("Ragdoll_Collider", &Get_Ragdoll::Ragdoll_Collider)
        .op("Enemy_Ragdoll_On", &Get_Ragdoll::Enemy_Ragdoll_On);
}

namespace {
engine::Rigidbody& bodyOf(engine::Collider& collider) {
    auto* body = collider.getComponent<engine::Rigidbody>();
    // The throw ends the caller's loop, so colliders later in the list keep the constraints they
    // had.
    if (!body) throw engine::MissingReference("rigid body on " + collider.gameObject().name());
    return *body;
}
}  // namespace

// The animated body must not react to physics.
void Get_Ragdoll::onLevelStart() {
    for (auto& collider : Ragdoll_Collider) bodyOf(*collider).constraints = engine::RigidbodyConstraints::FreezeAll;
}

void Get_Ragdoll::Enemy_Ragdoll_On() {
    // This clears all axes, including locks the scene had set before level start overwrote them.
    for (auto& collider : Ragdoll_Collider) bodyOf(*collider).constraints = engine::RigidbodyConstraints::None;
}

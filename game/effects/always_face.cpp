/*
 * Rotates the object to look at Target, and does nothing while no target is set.
 */
#include "game/effects/always_face.h"

#include <algorithm>

#include "engine/scene/registry.h"
#include "engine/scene/world.h"

LONGSHOT_REGISTER_COMPONENT(AlwaysFace) {
    type.field("Target", &AlwaysFace::Target)
        .field("Speed", &AlwaysFace::Speed)
        .field("JustOnStart", &AlwaysFace::JustOnStart);
}

engine::Quat AlwaysFace::towardTarget() const {
    return engine::Quat::lookRotation(Target->transform().position() - transform().position(), engine::Vec3::up());
}

void AlwaysFace::onLevelStart() {
    if (Target) transform().setRotation(towardTarget());
}

void AlwaysFace::onPhysicsTick() {
    if (!Target || JustOnStart) return;
    // A Speed of 5 with a deltaTime of 0.02 closes a tenth of the turn; the clamp keeps a long
    // tick from overshooting.
    float t = std::clamp(Speed * world().clock().deltaTime, 0.0f, 1.0f);
    transform().setRotation(engine::lerp(transform().rotation(), towardTarget(), t));
}

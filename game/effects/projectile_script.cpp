#include "game/effects/projectile_script.h"

#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

LONGSHOT_REGISTER_COMPONENT(ProjectileScript) {
    type.field("Damage", &ProjectileScript::Damage)
        .field("Owner", &ProjectileScript::Owner)
        .field("Explosion", &ProjectileScript::Explosion);
}

void ProjectileScript::onCollision(const engine::Collision&) {
    if (burst_) return;
    burst_ = true;
    if (Explosion) scene().spawn(*Explosion, transform().position(), transform().rotation());
    // Removal waits for the end of the frame, so the hit side still reads Damage.
    scene().destroy(gameObject());
}

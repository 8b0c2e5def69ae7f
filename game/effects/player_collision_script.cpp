/*
 * Filters collisions down to tagged projectiles, takes the amount from the projectile's script and
 * the place from the contact, and hands both to the `HPScript` on this same object. The display
 * mode only picks which `ChangeHP` overload is called, so the hit points change by the same amount
 * in all five modes.
 */
#include "game/effects/player_collision_script.h"

#include "engine/scene/collision.h"
#include "engine/scene/registry.h"
#include "game/effects/hp_script.h"
#include "game/effects/projectile_script.h"

LONGSHOT_REGISTER_COMPONENT(PlayerCollisionScript) {
    type.field("ChangeHPType", &PlayerCollisionScript::ChangeHPType)
        .field("CustomColor", &PlayerCollisionScript::CustomColor)
        .field("CustomForce", &PlayerCollisionScript::CustomForce)
        .field("CustomForceScatter", &PlayerCollisionScript::CustomForceScatter);
}

void PlayerCollisionScript::onCollision(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject.get();
    if (!other || !other->compareTag("Projectile")) return;

    HPScript* hp = getComponent<HPScript>();
    ProjectileScript* projectile = other->getComponent<ProjectileScript>();
    // Both scripts are needed; a tagged object without a `ProjectileScript` leaves the hit points
    // as they were.
    if (!hp || !projectile) return;
    float Delta = projectile->Damage;
    // An empty contact list has no first point to read, so the number then appears at the
    // projectile's own position.
    engine::Vec3 Position = collision.contacts.empty() ? other->transform().position() : collision.contacts.front().point;

    // There is no default case: a value outside the five modes shows no number and leaves the hit
    // points unchanged too.
    switch (ChangeHPType) {
        case EnumChangeHPType::Normal: hp->ChangeHP(Delta, Position); break;
        case EnumChangeHPType::CustomColor: hp->ChangeHP(Delta, Position, CustomColor); break;
        case EnumChangeHPType::CustomForce: hp->ChangeHP(Delta, Position, CustomForce, CustomForceScatter); break;
        case EnumChangeHPType::CustomColorandForce:
            hp->ChangeHP(Delta, Position, CustomForce, CustomForceScatter, CustomColor);
            break;
        case EnumChangeHPType::CustomText: hp->ChangeHP(Delta, Position, std::string("Custom Text")); break;
    }
}

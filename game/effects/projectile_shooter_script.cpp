/*
 * On physics ticks this compares the fixed clock with the time of the last shot, and once the
 * interval has passed it spawns a projectile copy at the muzzle and pushes it forward. The muzzle
 * is looked up at level start, so that step has to come before the first shot.
 */
#include "game/effects/projectile_shooter_script.h"

#include "engine/math/quat.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/effects/projectile_script.h"

LONGSHOT_REGISTER_COMPONENT(ProjectileShooterScript) {
    type.field("Target", &ProjectileShooterScript::Target)
        .field("Projectile", &ProjectileShooterScript::Projectile)
        .field("ProjectileForce", &ProjectileShooterScript::ProjectileForce)
        .field("Scatter", &ProjectileShooterScript::Scatter)
        .field("Rate", &ProjectileShooterScript::Rate)
        .field("Beryl", &ProjectileShooterScript::Beryl);
}

namespace {
// Physics-step times are sums of float steps; this keeps an exact multiple of
// the step from missing its tick.
constexpr float kClockSlack = 1e-5f;
}  // namespace

void ProjectileShooterScript::onLevelStart() {
    // The lookup replaces whatever the scene stored in the field, and empties it when nothing is
    // found.
    engine::Transform* muzzle = transform().find("Beryl");
    Beryl.reset(muzzle ? &muzzle->gameObject() : nullptr);
}

void ProjectileShooterScript::onPhysicsTick() {
    float now = world().clock().fixedTime;
    // With Rate 0.1 and a last shot at 0, a clock at 0.099995 still fires, since adding the slack
    // gives 0.100005.
    if (now - LastShotTime + kClockSlack >= Rate) Shoot(now);
    // The aim follows the shot, so a shot leaves with the previous tick's aim.
    transform().setRotation(engine::Quat::lookRotation(Target->transform().position() - transform().position()));
}

void ProjectileShooterScript::Shoot(float now) {
    engine::Transform& muzzle = Beryl->transform();
    engine::GameObject& shot = scene().spawn(*Projectile, muzzle.position(), muzzle.rotation());

    engine::Random& random = world().random();
    float x = random.range(-Scatter, Scatter);
    float y = random.range(-Scatter, Scatter);
    float z = random.range(-Scatter, Scatter);
    // The force is in the shot's own axes: ProjectileForce 500 with Scatter 20 pushes 480 to 520
    // forward and up to 20 sideways.
    if (auto* body = shot.getComponent<engine::Rigidbody>())
        body->applyRelativeForce({x, y, ProjectileForce + z}, engine::ForceMode::Force);

    if (auto* projectile = shot.getComponent<ProjectileScript>()) {
        engine::Transform* parent = transform().parent();
        projectile->Owner.reset(parent ? &parent->gameObject() : &gameObject());
    }
    LastShotTime = now;
}

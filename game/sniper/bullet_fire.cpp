/*
 * Fire_Gun casts a ray from the muzzle and passes the hit point to FireLastBullet, which spawns
 * the bullet, switches on its camera, sends it off and slows time. A ray that hits nothing fires
 * nothing.
 */
#include "game/sniper/bullet_fire.h"

#include <string>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/sniper/bullet.h"

LONGSHOT_REGISTER_COMPONENT(Bullet_Fire) {
    type.field("Bullet", &Bullet_Fire::Bullet)
        .field("Spwne_Pos", &Bullet_Fire::Spwne_Pos)
        .field("Speed", &Bullet_Fire::Speed)
        .field("Cam", &Bullet_Fire::Cam)
        .field("Hit_point1", &Bullet_Fire::Hit_point1)
        .field("Target", &Bullet_Fire::Target)
        .op("Fire_Gun", &Bullet_Fire::Fire_Gun);
}

namespace {
constexpr float kSlowMotion = 0.2f;
// Below this squared length the aim point counts as no point at all.
constexpr float kNoPointSqr = 9.9999994e-11f;
}  // namespace

void Bullet_Fire::Fire_Gun() {
    engine::RayHit hit;
    if (!world().system<engine::PhysicsWorld>().castRay(Spwne_Pos->position(), Spwne_Pos->forward(), hit)) return;
    Target->setPosition(hit.point);
    FireLastBullet(hit.point);
}

void Bullet_Fire::FireLastBullet(engine::Vec3 Hit_point) {
    Hit_point1 = Hit_point;
    engine::GameObject& copy = scene().spawn(*Bullet, Spwne_Pos->position(), Spwne_Pos->rotation());
    BulletC = &copy;
    // The leading :: names the class, because the member Bullet hides it in this scope.
    auto* bullet = copy.getComponent<::Bullet>();
    if (!bullet) throw engine::MissingReference("Bullet on " + copy.name());
    Cam2 = bullet->Cam;
    Cam2->gameObject().setActive(true);
    // Get_Speed is not called on this path, so the turn takes the copy's own T_Time and
    // Bullet::onTick stays idle, leaving the motion to physics.
    bullet->Roate();
    auto* body = copy.getComponent<engine::Rigidbody>();
    if (!body) throw engine::MissingReference("rigid body on " + copy.name());
    if (Hit_point.sqrMagnitude() < kNoPointSqr) {
        body->applyForce(Spwne_Pos->forward() * Speed);
    } else {
        // Normalizing keeps the speed independent of range: an offset of (3, 0, 4) at Speed 20
        // gives (12, 0, 16).
        body->setVelocity((Hit_point - copy.transform().position()).normalized() * Speed);
    }
    world().clock().timeScale = kSlowMotion;
}

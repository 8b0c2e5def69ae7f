#include "game/sniper/bullet.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "engine/math/quat.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/scene/collision.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "game/core/combat_events.h"
#include "game/core/game_manager.h"
#include "game/enemies/body_part.h"
#include "game/enemies/get_ragdoll.h"
#include "game/enemies/healthmanager.h"
#include "game/enemies/terrorist.h"
#include "game/enemies/terrorist_move.h"

LONGSHOT_REGISTER_COMPONENT(Bullet) {
    type.field("Rotet_Speed", &Bullet::Rotet_Speed)
        .field("Cam", &Bullet::Cam)
        .field("Rotet_Object", &Bullet::Rotet_Object)
        .field("T_Time", &Bullet::T_Time)
        .field("distance", &Bullet::distance)
        .field("Last_Enemy_Detect", &Bullet::Last_Enemy_Detect)
        .op("Roate", &Bullet::Roate)
        .op("Wait_Blood_Particle", &Bullet::Wait_Blood_Particle);
}

namespace {
constexpr float kPush = 5000;
constexpr float kNormalTime = 1;
constexpr float kStill = 0.00001f;  // closer than this the bullet has no direction and stays
const engine::Vec3 kBloodOffset{0, -3.3f, 4};

template <class T>
T& required(const engine::GameObject& object, const char* what) {
    auto* c = object.getComponent<T>();
    if (!c) throw engine::MissingReference(std::string(what) + " on " + object.name());
    return *c;
}
}  // namespace

void Bullet::Get_Speed(float Dis, float Speed, engine::Transform& Target) {
    Target_T = &Target;
    Speed_C = Speed;
    T_Time = Dis / Speed;
    distance = Dis;
    Is_Check = true;
}

void Bullet::Roate() {
    engine::Tweens::rotateTo(*Rotet_Object, engine::Quat::identity(), T_Time).ease(engine::Ease::Linear);
}

void Bullet::onTick() {
    if (!Is_Check) return;
    engine::Transform& self = transform();
    engine::Transform& cam = Cam->transform();
    engine::Vec3 target = Target_T->position();
    if (engine::distance(self.position(), target) < distance * 0.5f) {
        // The second half is watched from where the camera is now.
        cam.detach();
        cam.lookAt(*Last_Enemy_Detect);
    } else {
        cam.lookAt(self);
    }
    // A fast bullet never passes its target: the last step lands on it, inside
    // the hit part's collider, where the contact is raised. Stepping past it
    // would leave the bullet swinging about the target in slow motion for good.
    const engine::Vec3 toTarget = target - self.position();
    const float left = toTarget.magnitude();
    if (left < kStill) return;
    const float step = std::min(Speed_C * world().clock().deltaTime, left);
    self.setPosition(self.position() + toTarget * (step / left));
}

void Bullet::onCollision(const engine::Collision& collision) {
    const std::string& tag = collision.gameObject->tag();
    engine::log::info("{}", tag);
    bool head = tag == "Head";
    if (!head && tag != "Body") return;
    if (!Last_Enemy_Detect) {
        endFlight();
        return;
    }
    if (!head) engine::log::info("{} (Transform)", Last_Enemy_Detect->gameObject().name());
    strike(collision, head);
}

// The enemy is not counted as a kill here: the win sequence the final shot
// started takes the level from here.
void Bullet::strike(const engine::Collision& collision, bool head) {
    GameManager& gm = *GameManager::Instance;
    engine::GameObject& part = Last_Enemy_Detect->gameObject();
    Healthmanager& health = *required<BodyPart>(part, "BodyPart").Health;
    health.EnemyHealth = 0;
    gm.Enemy_Total_Health = 0;
    required<engine::Rigidbody>(*collision.gameObject, "rigid body")
        .applyForce(transform().forward() * kPush, engine::ForceMode::Force);
    required<Terrorist>(part, "Terrorist").Terrorist_animator->animator->setEnabled(false);
    if (!head) gm.Enemy_Damage_Sound->play();
    health.Enemy_Health_Bar->setActive(false);
    required<Get_Ragdoll>(part, "Get_Ragdoll").Enemy_Ragdoll_On();
    if (head) gm.Enemy_Damage_Sound->play();
    Wait_Blood_Particle();
    reportImpact(collision, head);
    endFlight();
}

// For the combat HUD and the impact effects: the kill, and where the bullet went in.
void Bullet::reportImpact(const engine::Collision& collision, bool head) {
    const engine::Vec3 forward = transform().forward();
    engine::Vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    world().system<CombatEvents>().shots.push_back({.where = head ? ShotLanded::Head : ShotLanded::Body,
                                                    .killed = true,
                                                    .point = point,
                                                    .normal = forward * -1.0f,
                                                    .surface = collision.gameObject->tag()});
}

void Bullet::endFlight() {
    Is_Check = false;
    world().clock().timeScale = kNormalTime;
    gameObject().setActive(false);
}

void Bullet::Wait_Blood_Particle() {
    engine::ParticleEffect& blood = *GameManager::Instance->Blood_Scale_Particle;
    blood.transform().setPosition(Last_Enemy_Detect->position() + kBloodOffset);
    blood.play();
}

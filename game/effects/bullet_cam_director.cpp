#include "game/effects/bullet_cam_director.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/sniper/bullet.h"
#include "game/sniper/camera_rotate.h"

LONGSHOT_REGISTER_COMPONENT(Bullet_Cam_Director) {
    type.field("Sniper", &Bullet_Cam_Director::Sniper)
        .field("View", &Bullet_Cam_Director::View)
        .field("Chase_Offset", &Bullet_Cam_Director::Chase_Offset)
        .field("Side_Offset", &Bullet_Cam_Director::Side_Offset)
        .field("Stop_Short", &Bullet_Cam_Director::Stop_Short)
        .field("Lead", &Bullet_Cam_Director::Lead)
        .field("Swing_From", &Bullet_Cam_Director::Swing_From)
        .field("Swing_To", &Bullet_Cam_Director::Swing_To)
        .field("Settle_Seconds", &Bullet_Cam_Director::Settle_Seconds)
        .field("Step_Back", &Bullet_Cam_Director::Step_Back)
        .field("Step_Back_Seconds", &Bullet_Cam_Director::Step_Back_Seconds)
        .field("Hurry_Seconds", &Bullet_Cam_Director::Hurry_Seconds);
}

using engine::GameObject;

namespace {
// Beyond this the frames would outrun the physics catching up on them.
constexpr float kMostHurry = 20;

float smoothstep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
}  // namespace

void Bullet_Cam_Director::onLevelStart() {
    following_ = false;
    swing_ = 0;
    back_ = 0;
}

// After the bullet's own tick has moved it, so the view is where it is this frame.
void Bullet_Cam_Director::onLateTick() {
    if (Bullet* bullet = flyingBullet()) {
        if (!following_) begin(*bullet);
        const engine::Clock& clock = world().clock();
        if (!hurried_ && clock.timeScale > 0 && world().system<engine::Input>().pointerPressed()) hurry(*bullet);
        follow(*bullet);
    } else if (following_) {
        // It struck (or was put away): normal pace, and the view settles beside the target.
        slowDown();
        settle();
    }
}

void Bullet_Cam_Director::onDisable() { slowDown(); }

Bullet* Bullet_Cam_Director::flyingBullet() const {
    GameObject* launched = Sniper ? Sniper->finalBullet() : nullptr;
    if (!launched || !launched->activeInTree()) return nullptr;
    auto* bullet = launched->getComponent<Bullet>();
    return bullet && bullet->flying() && bullet->target() ? bullet : nullptr;
}

void Bullet_Cam_Director::begin(const Bullet& bullet) {
    target_ = bullet.target()->position();
    path_ = (target_ - bullet.transform().position()).normalized();
    if (path_ == engine::Vec3::zero()) path_ = bullet.transform().forward();
    right_ = engine::cross(engine::Vec3::up(), path_).normalized();
    if (right_ == engine::Vec3::zero()) right_ = engine::Vec3::right();
    swing_ = 0;
    back_ = 0;
    following_ = true;
    View->gameObject().setActive(true);
}

void Bullet_Cam_Director::follow(const Bullet& bullet) {
    target_ = bullet.target()->position();
    bullet_ = bullet.transform().position();
    // A short flight starts its swing sooner, so it is never over before it began.
    const float from = std::min(Swing_From, bullet.distance * 0.6f);
    const float left = engine::distance(bullet_, target_);
    const float swing = from > Swing_To ? smoothstep((from - left) / (from - Swing_To)) : float(left <= Swing_To);
    swing_ = std::max(swing_, swing);
    show(bullet_, swing_);
}

void Bullet_Cam_Director::settle() {
    if (swing_ >= 1 && back_ >= 1) return;
    const float dt = world().clock().unscaledDeltaTime;
    auto ease = [dt](float& share, float seconds) { share = seconds > 0 ? std::min(1.0f, share + dt / seconds) : 1.0f; };
    ease(swing_, Settle_Seconds);
    ease(back_, Step_Back_Seconds);
    show(bullet_, swing_, smoothstep(back_));
}

// The rest of the flight in Hurry_Seconds of the wall clock, whatever its length.
void Bullet_Cam_Director::hurry(const Bullet& bullet) {
    engine::Clock& clock = world().clock();
    if (bullet.distance <= 0 || bullet.T_Time <= 0) return;
    const float speed = bullet.distance / bullet.T_Time;
    const float realLeft = engine::distance(bullet.transform().position(), target_) / speed / clock.timeScale;
    clock.fastForward = std::clamp(realLeft / std::max(Hurry_Seconds, 0.01f), 1.0f, kMostHurry);
    hurried_ = true;
}

void Bullet_Cam_Director::slowDown() {
    if (!hurried_) return;
    world().clock().fastForward = 1;
    hurried_ = false;
}

engine::Vec3 Bullet_Cam_Director::onPath(engine::Vec3 origin, engine::Vec3 offset) const {
    return origin + right_ * offset.x + engine::Vec3::up() * offset.y + path_ * offset.z;
}

// Riding with the bullet, swung out as far as `swing` says, but never past
// its place beside the target: there it stops and the bullet flies on into
// the target in front of it; then it steps back as far as `back` says.
void Bullet_Cam_Director::show(engine::Vec3 bullet, float swing, float back) {
    engine::Vec3 position = onPath(bullet, engine::lerp(Chase_Offset, Side_Offset, swing));
    const float beyond = engine::dot(position - target_, path_) + Stop_Short;
    if (beyond > 0) position = position - path_ * beyond;
    // Once it struck, backing away from the target, for the whole of the fall.
    position = position + (position - target_).normalized() * (Step_Back * back);
    // The eyes leave the bullet for the target late, so it stays in the picture.
    // Stepping back, the eyes drop to where the body falls.
    const engine::Vec3 target = target_ + engine::Vec3::down() * back;
    const engine::Vec3 look = engine::lerp(bullet + path_ * (Lead * (1 - swing)), target, swing * swing * swing) - position;
    engine::Transform& view = View->transform();
    view.setPosition(position);
    if (look.sqrMagnitude() > 1e-8f) view.setRotation(engine::Quat::lookRotation(look));
}

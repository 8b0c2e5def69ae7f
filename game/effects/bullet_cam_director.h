#pragma once
// The final bullet's flight as the player sees it: a camera of its own rides
// just behind the bullet, then, as the bullet closes in, swings out to stand
// beside the target and watch it strike, and keeps that view while the enemy
// falls. A tap during the flight hurries the game to the impact: the time
// scale keeps its slow-motion value and everything happens as it would have,
// in the same order, only sooner on the wall clock.
//
// The bullet's own camera still does what the bullet tells it; this one is
// drawn over it. It changes no rule of the game.
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Camera;
}
class Bullet;
class CameraRotate;

class Bullet_Cam_Director : public engine::Component {
public:
    engine::Ref<CameraRotate> Sniper;  // whose final bullet to follow
    engine::Ref<engine::Camera> View;  // drawn over the bullet's own camera; its object is off until a flight
    // Metres from the bullet along the flight's own axes (right of the path, up, along it).
    engine::Vec3 Chase_Offset{0.22f, 0.06f, -0.4f};  // riding just behind it, a little aside to show its length
    engine::Vec3 Side_Offset{1.6f, 0.3f, -1.6f};   // where the swing takes it: out to the side
    float Stop_Short = 2.2f;      // metres before the target the camera stops, beside it, and lets the bullet go on
    float Lead = 4;            // metres ahead of the bullet the chase looks (the swing turns onto the bullet itself)
    float Swing_From = 24;     // metres left to fly when the camera swings out
    float Swing_To = 2;        // metres left when it has swung out and looks at the target
    float Settle_Seconds = 0.25f;  // real seconds to finish the swing if the bullet strikes first
    float Step_Back = 2.5f;        // metres the camera backs away once it struck, to watch the fall
    float Step_Back_Seconds = 1.2f;  // real seconds it takes
    float Hurry_Seconds = 0.35f;   // wall-clock seconds a tap leaves to the flight

    void onLevelStart() override;
    void onLateTick() override;
    void onDisable() override;

private:
    Bullet* flyingBullet() const;
    void begin(const Bullet& bullet);
    void follow(const Bullet& bullet);
    void settle();
    void hurry(const Bullet& bullet);
    void slowDown();
    engine::Vec3 onPath(engine::Vec3 origin, engine::Vec3 offset) const;
    void show(engine::Vec3 bullet, float swing, float back = 0);

    bool following_ = false;  // a flight began and the view is live
    bool hurried_ = false;    // the clock runs fast because of us
    engine::Vec3 path_;       // the flight's direction
    engine::Vec3 right_;      // square to it, level
    engine::Vec3 target_;     // where the bullet goes in, as last seen
    engine::Vec3 bullet_;     // where the bullet is, or was when it struck
    float swing_ = 0;  // 0 riding behind the bullet, 1 beside the target
    float back_ = 0;   // 0 at the strike, 1 stepped back
};

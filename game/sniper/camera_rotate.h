#pragma once
// CameraRotate (bound by that name in content) is the sniper controller, not a
// mouse-look (that is RotateCamera, rotate_camera.h). camera_rotate.cpp holds
// the aim, zoom, shot, reload and final bullet; win_sequence.cpp the win
// sequence that follows (spin bar, win screen, its ad buttons).
//
// The sniper controller: aim marks of the unzoomed view, the scope camera's
// zoom, and the shot fired when the finger lifts with the scope open, resolved
// by the tag of what the ray hits. Also holds the magazine and its reload, and
// the final bullet and win-sequence data.
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/registry.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class ParticleEffect;
class Text;
struct RayHit;
}  // namespace engine

class Healthmanager;
class Terrorist_Move;

class CameraRotate : public engine::Component {
public:
    template <class T> using Ref = engine::Ref<T>;
    template <class T> using List = engine::List<T>;
    using GameObject = engine::GameObject;
    using Transform = engine::Transform;

private:
    float mouseY = 0;

public:
    int Zoom = 0;    // field of view approached while zoomed, degrees
    int Normal = 0;  // field of view approached otherwise
    float smooth = 0;
    bool isZoomed = false;

private:
    float x = 0;
    float y = 0;

public:
    Ref<engine::Camera> Zoom_Cam;
    int Bullet = 0;  // shots left in the magazine
    engine::Quat Lastpos;
    Ref<engine::Text> Bullet_Count;

private:
    engine::Vec3 Spin_Text_OriginalScale;
    engine::Vec3 Spin_Text_ScaleTo;

public:
    bool Is_Reload = false;
    Ref<engine::Text> Reload_Bar;
    Ref<engine::Camera> mainCam;
    bool IS_Spin = false;
    Ref<engine::AudioSource> Sniper_Sound;
    Ref<engine::ParticleEffect> CarParticle;
    Ref<engine::ParticleEffect> GroundParticle;
    Ref<engine::ParticleEffect> BombBlast_Particle;
    Ref<Transform> Last_Enemy;  // hit part of the last enemy, from the final shot on

private:
    bool Is_First_Fire = false;

public:
    std::vector<engine::AssetRef<engine::AudioClip>> Enemy_Damage_Clip;
    int Enemy_Sound_Id = 0;
    List<Ref<Terrorist_Move>> Terrorist_Script;
    Ref<engine::Text> HeadShot_Count_Text;
    Ref<engine::Text> HeadShot_Reward_Text;
    Ref<engine::Text> Match_Reward_Text;
    Ref<engine::Text> Total_Reward_Text;
    Ref<engine::Text> Spin_Value_Text;
    int Headshot_Reward_Value = 0;
    int Headshot_Reward = 0;
    int Match_Reward = 0;
    int Total_Reward = 0;
    int Spin_Value = 0;
    int HeadShot_Count = 0;
    Ref<engine::Text> Wanted_Reward_Text;
    Ref<Transform> Spin_Button;
    int Spin_Count = 0;

private:
    engine::Tween Spin_Object;
    engine::Tween spinHighlight;  // the multiplier field's growing highlight

public:
    int i = 0;
    List<Ref<Transform>> Spin_Text;
    List<engine::Color> Spin_Text_Color;
    int Text_Scale = 0;
    Ref<GameObject> Bullet_C;  // template of the final bullet
    Ref<Transform> Spwne_Pos;
    float Speed_C = 0;

private:
    Ref<GameObject> BulletC;

public:
    Ref<engine::Camera> Cam2;
    Ref<Transform> Hit_Point1;

    void onLevelStart() override;
    void onTick() override;

    void Reload_Gun();
    void Reload_Gun_Complete();
    void FireLastBullet(Transform& Hit_point);

    // The win sequence (win_sequence.cpp).
    void Spin_Bar();
    void Spin_Text_Scale(int ST);
    void Game_Win();
    void Late_Win_Screen_Blast_Effect();
    void Show_IntestialAd();
    void Continue_Button_Wait();
    void Watch_Ad();
    // The swing's update: the field under the marker where it is now sets
    // the multiplier, the highlight and the multiplied reward.
    void swingUpdate();
    // Registers the win-sequence operations.
    static void describeWinSequence(engine::TypeBuilder<CameraRotate>& type);

    bool finalBulletFired() const { return bool(BulletC); }
    // The final bullet once launched (it stays, switched off, after it struck).
    GameObject* finalBullet() const { return BulletC.get(); }

private:
    void updateAimMarks();
    void shootOnRelease();
    void zoom();
    void fire();
    // True when the hit set off the final bullet, which strikes later.
    bool applyEnemyRules(const engine::RayHit& hit);
    void damage(Healthmanager& health, const engine::RayHit& hit, float amount);
    void finalShot(Healthmanager& health, const engine::RayHit& hit, bool head);
    void playEnemyHitSound();
    void showSceneryImpact(const engine::RayHit& hit);
    void reportShot(const engine::RayHit& hit, bool impact);
    // The endless swing of the spin bar.
    void startSwing();
};

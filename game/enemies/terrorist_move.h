#pragma once
// One enemy fighter: patrols its path with a stand at every point, runs to an
// alert point once alerted, faces the player there and fires in steps; with
// exactly two alert points it shuttles between them.
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/time/routine.h"

namespace engine {
class Animator;
struct AnimatorController;
class ParticleEffect;
class AudioSource;
class AudioClip;
}  // namespace engine

class Terrorist_Move : public engine::Component {
public:
    template <class T> using Ref = engine::Ref<T>;
    template <class T> using List = engine::List<T>;
    using GameObject = engine::GameObject;

    Ref<engine::Animator> animator;
    bool Is_check = false;
    bool Is_death = false;
    float f = 0;  // walking speed, units per second
    int i = 0;
    List<Ref<GameObject>> Path;
    List<Ref<GameObject>> Alert_point;
    Ref<GameObject> Lookat_Point;
    Ref<GameObject> Target_Player;
    Ref<GameObject> Enemy_Path;
    int ID = 0;
    List<Ref<GameObject>> Enemy_Gun;
    int Gun_Id = 0;
    Ref<GameObject> Left_Hand_Gun;
    float Idle_Wait_time = 0;
    float Gun_Wait_time = 0;
    List<engine::AssetRef<engine::AnimatorController>> animatorController;
    bool Is_Alert = false;
    bool Is_Alert_Point = false;
    Ref<GameObject> RPG_Gun;
    int Fire_Rate = 0;
    int j = 0;

private:
    bool Is_Sit = false;
    int R = 0;

public:
    List<Ref<GameObject>> Rocket_init;
    Ref<GameObject> Stone_Particle_init;
    Ref<engine::ParticleEffect> Bullet_Trail_Particle;
    Ref<engine::ParticleEffect> RPG_Particle;
    Ref<engine::ParticleEffect> Bullet_Particle;
    Ref<GameObject> Bullet_Trail_Particle_init;
    Ref<engine::ParticleEffect> Stone_Particle;
    engine::Vec3 Bullet_Trail_Position;
    std::vector<engine::AssetRef<engine::AudioClip>> Gun_Sound;
    Ref<engine::AudioSource> fireSound;
    Ref<GameObject> RPG_Blast_Particle_init;
    Ref<engine::ParticleEffect> RPG_Blast_Particle;
    Ref<GameObject> RPG_Rocket;  // template
    Ref<GameObject> Spawn_Pos;
    int n = 0;

    void Set_Path();
    void Terrorist_Move_Alert_Point();
    void Terrorist_Alert();
    // Called by the firing animation at each shot.
    void Fire_Particle();
    void Cam_Shake_Pos();
    // Index of the first rocket of the pool that is not flying (0 when all are).
    int RPG_Rocket_Back();

    // The shot point the last shot went to.
    int shotPoint() const { return R; }
    bool hasSat() const { return Is_Sit; }

    void onLevelStart() override;
    void onTick() override;

private:
    void LookAt_Move_Point();
    void moveenemy();
    void LookAt_Alert_Position();
    void LookAtPlayer();
    void Stand_Up_Fire();

    engine::Routine idleAtPoint();
    engine::Routine fireStep();
    void fireByGun();
    void playShotSound();
    void settlePreviousShot();
    void createImpactCopy(engine::Vec3 aim);
    void sendTrail(engine::Vec3 aim);
    void trailArrived();
    void launchRocket();
    void shakeCamera();
    void triggerUnlessPlaying(const char* state);
    void trigger(const char* name);
};

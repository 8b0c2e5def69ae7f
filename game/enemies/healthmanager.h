#pragma once
// Health of the player (on the main camera) and of every enemy (beside its
// Terrorist_Move): enemy damage and death into a ragdoll copy, player damage
// and the timed mission-failed flow.
#include "engine/math/vec.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class AudioClip;
class ParticleEffect;
class Slider;
}  // namespace engine

class Healthmanager : public engine::Component {
public:
    float PlayerHealth = 0;
    float EnemyHealth = 0;
    engine::Ref<engine::GameObject> Ragdoll;  // template
    engine::Ref<engine::GameObject> Ragdoll_init;
    engine::Ref<engine::GameObject> Enemy_HealthBar_Canvas;
    engine::Ref<engine::Slider> Enemy_HealthBar;
    engine::Ref<engine::Slider> Player_HealthBar;

private:
    engine::Ref<engine::GameObject> Cam;

public:
    engine::Ref<engine::GameObject> Enemy_Health_Bar;
    float Current_Health = 0;
    engine::AssetRef<engine::AudioClip> Enemy_Death_Sound;
    engine::Ref<engine::ParticleEffect> Bloodparticle;
    bool Is_LastBullet = false;

    void onLevelStart() override;
    void onTick() override;

    // Enemy fire from `from` lands on the player: lowers PlayerHealth and runs
    // damage_Player, unless the final bullet is already on its way.
    void hurtPlayer(float damage, engine::Vec3 from);
    // Called after the caller has lowered PlayerHealth.
    void damage_Player();
    void Mission_Failed_Canvas();
    void No_Tnx_Button_Wait();
    void damage_Enemy(float damage);
    void Make_Ragdoll();
    void Ragdoll_Off();
    // Reached only by its delayed call, which binds it by name.
    void Show_IntestialAd();
};


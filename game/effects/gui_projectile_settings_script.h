#pragma once
// On-screen panel for the projectile rig: rate of fire and the damage (or
// heal) amount of every projectile fired from then on.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class GUIProjectileSettingsScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> Projectile;
    float Damage = -1;
    engine::Ref<engine::GameObject> ProjectileShooter;
    float Rate = 0.25f;

    void onGui() override;
};

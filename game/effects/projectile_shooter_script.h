#pragma once
// The test rig's gun: fires a projectile from its muzzle ("Beryl") every
// `Rate` seconds with some random scatter, and turns toward its target on
// every physics tick.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class ProjectileShooterScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> Target;
    engine::Ref<engine::GameObject> Projectile;
    float ProjectileForce = 0;
    float Scatter = 0;
    float Rate = 0;
    engine::Ref<engine::GameObject> Beryl;

    void onLevelStart() override;
    void onPhysicsTick() override;

private:
    void Shoot(float now);

    float LastShotTime = 0;
};

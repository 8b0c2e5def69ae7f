#pragma once
// A test projectile: carries the amount its hit passes on, and bursts into
// its explosion at the first thing it touches.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class ProjectileScript : public engine::Component {
public:
    // Negative amounts hurt, positive ones heal.
    float Damage = 0;
    engine::Ref<engine::GameObject> Owner;
    engine::Ref<engine::GameObject> Explosion;

    void onCollision(const engine::Collision& collision) override;

private:
    bool burst_ = false;  // a second contact in the same step bursts nothing more
};

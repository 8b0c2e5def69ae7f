#pragma once
// An enemy's gun: its muzzle flashes and what one of its shots takes from the
// player.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class ParticleEffect;
}

class Gun_Data : public engine::Component {
public:
    engine::Ref<engine::ParticleEffect> Fire_Particle_1;
    engine::Ref<engine::ParticleEffect> Fire_Particle_2;  // may be empty
    int Gun_Damage = 0;      // a shot while the scope is open
    int RPG_Gun_Damage = 0;  // a rocket

    void Fire();
};

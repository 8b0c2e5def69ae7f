/*
 * Plays the gun's muzzle effects for a shot and holds the damage figures that the shooter reads.
 */
#include "game/enemies/gun_data.h"

#include "engine/render/particles.h"
#include "engine/scene/registry.h"

void Gun_Data::Fire() {
    // This effect has to be set; only the second is optional.
    Fire_Particle_1->play();
    if (Fire_Particle_2) Fire_Particle_2->play();
}

LONGSHOT_REGISTER_COMPONENT(Gun_Data) {
    type.field("Fire_Particle_1", &Gun_Data::Fire_Particle_1)
        .field("Fire_Particle_2", &Gun_Data::Fire_Particle_2)
        .field("Gun_Damage", &Gun_Data::Gun_Damage)
        .field("RPG_Gun_Damage", &Gun_Data::RPG_Gun_Damage)
        .op("Fire", &Gun_Data::Fire);
}

#include "game/sniper/blast_effect.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/registry.h"

LONGSHOT_REGISTER_COMPONENT(Blast_Effect) {
    type.field("radius", &Blast_Effect::radius)
        .field("rb", &Blast_Effect::rb)
        .field("hitlayer", &Blast_Effect::hitlayer)
        .field("force", &Blast_Effect::force)
        .field("Hits", &Blast_Effect::Hits)
        .field("POS", &Blast_Effect::POS)
        .op("Blast", &Blast_Effect::Blast);
}

// The throw and the damage come with the explosions.
void Blast_Effect::Blast() {}

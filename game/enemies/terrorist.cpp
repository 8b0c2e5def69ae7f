/*
 * Lets scene data fill the link to the enemy's behaviour.
 */
#include "game/enemies/terrorist.h"

#include "engine/scene/registry.h"
#include "game/enemies/terrorist_move.h"

LONGSHOT_REGISTER_COMPONENT(Terrorist) {
    type.field("Terrorist_animator", &Terrorist::Terrorist_animator);
}

/*
 * Lets scene data fill the link to the enemy's health.
 */
#include "game/enemies/body_part.h"

#include "engine/scene/registry.h"
#include "game/enemies/healthmanager.h"

LONGSHOT_REGISTER_COMPONENT(BodyPart) {
    type.field("Health", &BodyPart::Health);
}

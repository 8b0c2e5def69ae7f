/*
 * Registers the scenery's ambience clip and town flag by name.
 */
#include "game/core/level_theme.h"

#include "engine/scene/registry.h"

LONGSHOT_REGISTER_COMPONENT(Level_Theme) {
    type.field("Ambience", &Level_Theme::Ambience).field("Town", &Level_Theme::Town);
}

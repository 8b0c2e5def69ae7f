/*
 * Retries on each tick until there are clips and a `LevelManager` to ask, then starts the level's
 * clip once and stays idle.
 */
#include "game/effects/level_ambience.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/level_manager.h"

LONGSHOT_REGISTER_COMPONENT(Level_Ambience) {
    type.field("Clips", &Level_Ambience::Clips).field("Source", &Level_Ambience::Source);
}

// On the first frame, once the level setup has chosen the level.
void Level_Ambience::onTick() {
    if (chosen_ || Clips.count() == 0) return;
    LevelManager* levels = world().scene().findObjectOfType<LevelManager>();
    if (!levels) return;
    chosen_ = true;
    // With 5 clips, level index 7 plays clip 4 and a negative index plays clip 0. The count test
    // above keeps the upper bound from dropping below 0.
    int index = std::clamp(levels->Current_LVL, 0, Clips.count() - 1);
    Source->clip = Clips[size_t(index)];
    Source->play();
}

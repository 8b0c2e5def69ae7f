/*
 * Makes its whole choice on the first tick: it finds the scenery's theme, swaps the sniper's clip
 * in a town and starts the ambience.
 */
#include "game/effects/level_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/level_theme.h"

LONGSHOT_REGISTER_COMPONENT(Level_Sound) {
    type.field("Source", &Level_Sound::Source)
        .field("Sniper_Shot", &Level_Sound::Sniper_Shot)
        .field("Town_Shot", &Level_Sound::Town_Shot);
}

// On the first frame, once the level setup has placed the level's scenery.
void Level_Sound::onTick() {
    if (chosen_) return;
    // Set before the search, so a level without a theme is not searched again on every tick. The
    // theme must therefore be in the scene by the first tick.
    chosen_ = true;
    const Level_Theme* theme = world().scene().findObjectOfType<Level_Theme>();
    if (!theme) return;
    // Only the clip is exchanged; nothing is played here.
    if (theme->Town && Sniper_Shot && Town_Shot) Sniper_Shot->clip = Town_Shot;
    if (Source && theme->Ambience) {
        Source->clip = theme->Ambience;
        Source->play();
    }
}

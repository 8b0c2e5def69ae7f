#pragma once
// What a level's scenery is, for what the game plays over it: set on the root
// of each level's scenery file. The level's sound reads it once the level is
// placed (see game/effects/level_sound.h).
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

class Level_Theme : public engine::Component {
public:
    engine::AssetRef<engine::AudioClip> Ambience;  // the loop under the game
    bool Town = false;                              // built-up streets: a shot comes back off the walls
};

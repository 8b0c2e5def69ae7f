#pragma once
// The level's own sound, by the theme its scenery is marked with: the
// ambience under the game (wind over dunes, a city's hum, a harbour, snow,
// jungle) and, in a town, the sniper's shot with its echoes off the walls.
// It sits under the sound holder, so the sound switch silences the ambience
// with the other effects; it chooses once the level is placed.
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class AudioSource;
}

class Level_Sound : public engine::Component {
public:
    engine::Ref<engine::AudioSource> Source;       // the looping ambience
    engine::Ref<engine::AudioSource> Sniper_Shot;  // the sniper's shot, given the town variant in a town
    engine::AssetRef<engine::AudioClip> Town_Shot;

    void onTick() override;

private:
    bool chosen_ = false;
};

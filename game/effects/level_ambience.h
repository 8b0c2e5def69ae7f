#pragma once
// The level's ambience under the game: wind over dunes, a city's hum, a
// harbour, snow, jungle. One looping source under the sound holder, so the
// sound switch silences it with the other effects; the clip follows the level
// being played (by its index in the level records, the last clip for any
// level beyond the list).
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class AudioSource;
}

class Level_Ambience : public engine::Component {
public:
    engine::List<engine::AssetRef<engine::AudioClip>> Clips;  // by level index
    engine::Ref<engine::AudioSource> Source;

    void onTick() override;

private:
    bool chosen_ = false;
};

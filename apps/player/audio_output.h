#pragma once
// Sound out of the SDL audio device: the engine's mixer (engine/audio/mixer.h)
// pulled on SDL's audio thread, in stereo floats. Without a device it says so
// once and stays silent.
#include <SDL.h>

#include <vector>

#include "engine/audio/mixer.h"

class AudioOutput {
public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool hasDevice() const { return device_ != 0; }
    // Decodes a scene's clips as it loads rather than at their first play.
    void prepare(const std::vector<engine::AssetRef<engine::AudioClip>>& clips);
    // The voices playing now; `now` is the engine's real time, the clock their
    // start times are on.
    void update(const std::vector<engine::Voice>& voices, float now);

private:
    static void callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    engine::Mixer mixer_;
};

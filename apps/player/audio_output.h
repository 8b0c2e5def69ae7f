#pragma once
// Sound out of the SDL audio device: every voice the engine says is playing,
// rendered once per clip from its recipe (or WAV file) and mixed on SDL's
// audio thread. Without a device it says so once and stays silent.
#include <SDL.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_system.h"

class AudioOutput {
public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool hasDevice() const { return device_ != 0; }
    // The voices playing now; `now` is the engine's real time, the clock their
    // start times are on.
    void update(const std::vector<engine::Voice>& voices, float now);

private:
    struct Playing {
        const engine::AudioSource* source;
        float startTime;
        std::shared_ptr<const std::vector<float>> samples;
        size_t position;
        float volume;
        bool loop;
    };
    static void callback(void* self, Uint8* stream, int bytes);
    void mix(float* out, int frames);
    std::shared_ptr<const std::vector<float>> samplesOf(const engine::AssetRef<engine::AudioClip>& clip);

    SDL_AudioDeviceID device_ = 0;
    std::mutex mutex_;
    std::vector<Playing> playing_;
    struct Rendered {
        std::weak_ptr<const engine::AudioClip> clip;
        std::shared_ptr<const std::vector<float>> samples;
    };
    std::map<const engine::AudioClip*, Rendered> rendered_;
};

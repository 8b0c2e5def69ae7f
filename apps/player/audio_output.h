#pragma once
// Sound out of the SDL audio device, in stereo: every voice the engine says
// is playing, rendered once per clip from its file (or recipe) and mixed on
// SDL's audio thread with the gains, pan and distance low-pass the engine
// gave it. Without a device it says so once and stays silent.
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
    using Samples = std::shared_ptr<const std::vector<float>>;  // interleaved stereo
    struct Playing {
        const engine::AudioSource* source;
        float startTime;
        Samples samples;
        size_t frame;  // next frame to play
        bool loop;
        bool mono;
        float left, right;          // gains the engine asks for now
        float heardLeft, heardRight;  // gains reached, eased towards them so a pan does not click
        float lowpass;              // one-pole coefficient, 1 for open
        float stateLeft, stateRight;
    };
    static void callback(void* self, Uint8* stream, int bytes);
    void mix(float* out, int frames);
    Samples samplesOf(const engine::AssetRef<engine::AudioClip>& clip);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = engine::AudioClip::kSampleRate;
    std::mutex mutex_;
    std::vector<Playing> playing_;
    struct Rendered {
        std::weak_ptr<const engine::AudioClip> clip;
        Samples samples;
    };
    std::map<const engine::AudioClip*, Rendered> rendered_;
};

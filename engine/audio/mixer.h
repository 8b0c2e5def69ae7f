#pragma once
// Mixes the engine's voices into interleaved stereo floats: the sound a
// front end hands its audio device. The main thread tells it each frame which
// voices play; the device's thread pulls samples.
//   engine::Mixer mixer;
//   mixer.update(world.system<engine::AudioSystem>().voices(), world.clock().unscaledTime);  // each frame
//   mixer.mix(out, frames);                                                             // audio thread
// Each clip is rendered once (renderClip) and shared while it is in use; a
// long loop renders on a worker thread so it does not stall a frame, and its
// voice joins, in step with the clock, once it is ready.
// Gains are eased over about 10 ms so a moving or re-panned voice does not
// click, nor one stopped before its end, which fades out; a spatial voice passes its distance low-pass; the sum is squeezed
// softly above half scale rather than clipped.
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_system.h"

namespace engine {

class Mixer {
public:
    explicit Mixer(int rate = AudioClip::kSampleRate) : rate_(rate) {}

    // The voices playing now; `now` is the engine's real time, the clock their
    // start times are on. A voice that began since the last update starts
    // where that clock says it is.
    void update(const std::vector<Voice>& voices, float now);
    // `frames` stereo frames into out (2 * frames floats), overwriting it.
    void mix(float* out, int frames);
    // Voices still sounding (a one-shot that ran out is dropped at the next update).
    size_t voiceCount();
    // Clips whose samples are kept (each clip still in existence that was heard).
    size_t renderedCount() const { return rendered_.size(); }

private:
    using Samples = std::shared_ptr<const std::vector<float>>;  // interleaved stereo
    struct Playing {
        const AudioSource* source;
        float startTime;
        Samples samples;
        double frame;  // next frame to play, between frames when the pitch is not 1
        double step;   // frames of the clip per frame out
        bool loop;
        bool mono;
        float left, right;            // gains the engine asks for now
        float heardLeft, heardRight;  // gains reached, eased towards those
        float lowpass;                // one-pole coefficient, 1 passes all
        float stateLeft, stateRight;
    };
    // The clip's samples, or null while they are being rendered.
    Samples samplesOf(const AssetRef<AudioClip>& clip);

    int rate_;
    std::mutex mutex_;
    std::vector<Playing> playing_;
    struct Rendered {
        std::weak_ptr<const AudioClip> clip;
        std::shared_future<Samples> samples;
    };
    std::map<const AudioClip*, Rendered> rendered_;  // main thread only
};

}  // namespace engine

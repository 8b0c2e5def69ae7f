#pragma once
// Mixes the engine's voices into interleaved stereo floats: the sound a
// front end hands its audio device. The main thread tells it each frame which
// voices play; the device's thread pulls samples.
//   engine::Mixer mixer;
//   for (auto& clip : audio.takeSceneClips(world)) mixer.prepare(clip);  // each frame: after a load
//   mixer.update(audio.voices(), world.clock().unscaledTime);           // each frame
//   mixer.mix(out, frames);                                              // audio thread
// A short clip is rendered whole (renderClip) when its scene loads, or else
// the first time it is heard, and shared while it is in use; a long file (music, ambience, a long blast) is
// decoded as it plays, each voice from its own SoundStream over the file's
// bytes, so a track starts in the frame it is asked for without decoding the
// whole file first. Both give the same samples.
// Gains are eased over about 10 ms so a moving or re-panned voice does not
// click, nor one stopped before its end, which fades out; a spatial voice
// passes its distance low-pass; the sum is squeezed softly above half scale
// rather than clipped.
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/sound_stream.h"

namespace engine {

class Mixer {
public:
    static constexpr float kStreamLongerThan = 3;  // seconds

    // Files longer than `streamLongerThan` seconds stream; the rest render whole.
    explicit Mixer(int rate = AudioClip::kSampleRate, float streamLongerThan = kStreamLongerThan)
        : rate_(rate), streamLongerThan_(streamLongerThan) {}

    // The voices playing now; `now` is the engine's real time, the clock their
    // start times are on. A voice that began since the last update starts
    // where that clock says it is.
    void update(const std::vector<Voice>& voices, float now);
    // Renders a short clip now (or reads a long one's file), so its first play
    // does not: the player hands it every clip of a scene that has loaded.
    void prepare(const AssetRef<AudioClip>& clip) { clipOf(clip); }
    // `frames` stereo frames into out (2 * frames floats), overwriting it.
    void mix(float* out, int frames);
    // Voices still sounding (a one-shot that ran out is dropped at the next
    // update; a clip that cannot be read never sounds).
    size_t voiceCount();
    // Clips rendered whole and kept (each still in existence that was heard).
    size_t renderedCount() const;

private:
    using Samples = std::shared_ptr<const std::vector<float>>;  // interleaved stereo
    struct Playing {
        const AudioSource* source;
        float startTime;
        Samples samples;                      // the whole clip, or
        std::shared_ptr<SoundStream> stream;  // the voice's own stream of it
        size_t count;                         // frames of the clip
        double frame;  // next frame to play, between frames when the pitch is not 1
        double step;   // frames of the clip per frame out
        bool loop;
        bool mono;
        float left, right;            // gains the engine asks for now
        float heardLeft, heardRight;  // gains reached, eased towards those
        float lowpass;                // one-pole coefficient, 1 passes all
        float stateLeft, stateRight;

        std::array<float, 2> frameAt(size_t i) const {
            return samples ? std::array<float, 2>{(*samples)[2 * i], (*samples)[2 * i + 1]} : stream->at(i);
        }
    };
    // What the mixer keeps of a clip it has heard: its samples, or the bytes
    // its voices stream from.
    struct Clip {
        std::weak_ptr<const AudioClip> clip;
        Samples samples;
        SoundBytes bytes;
    };
    Clip& clipOf(const AssetRef<AudioClip>& clip);
    // A new voice's stream; null (and the clip silent from then on) for a broken file.
    std::shared_ptr<SoundStream> streamOf(Clip& kept, const AudioClip& clip);
    bool isPlaying(const Voice& v) const;

    int rate_;
    float streamLongerThan_;
    std::mutex mutex_;
    std::vector<Playing> playing_;  // replaced by the main thread under the lock; played by the audio thread
    std::map<const AudioClip*, Clip> clips_;  // main thread only
};

}  // namespace engine

#include "audio_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log/log.h"

namespace {

// One-pole low-pass coefficient for a cutoff in Hz; 1 passes everything.
float lowpassFor(float cutoff, int rate) {
    if (cutoff <= 0) return 1;
    return 1 - std::exp(-6.28318530718f * cutoff / float(rate));
}

}  // namespace

AudioOutput::AudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log::info("no audio device ({}): playing without sound", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = engine::AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    // SDL converts anything the device wants from this one stereo float format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        engine::log::info("no audio device ({}): playing without sound", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
}

AudioOutput::Samples AudioOutput::samplesOf(const engine::AssetRef<engine::AudioClip>& clip) {
    auto it = rendered_.find(clip.get());
    if (it != rendered_.end() && !it->second.clip.expired()) return it->second.samples;
    Samples samples;
    try {
        samples = std::make_shared<const std::vector<float>>(engine::renderClip(*clip));
    } catch (const std::exception& e) {
        engine::log::error("sound {} cannot be played: {}", clip->name(), e.what());
        samples = std::make_shared<const std::vector<float>>();
    }
    rendered_[clip.get()] = {clip, samples};
    return samples;
}

void AudioOutput::update(const std::vector<engine::Voice>& voices, float now) {
    if (!device_) return;
    // Rendering a clip takes a while: done before the mixer is held up.
    std::vector<Samples> samples;
    samples.reserve(voices.size());
    for (const engine::Voice& v : voices) samples.push_back(v.clip ? samplesOf(v.clip) : nullptr);

    std::lock_guard lock(mutex_);
    std::vector<Playing> next;
    next.reserve(voices.size());
    for (size_t i = 0; i < voices.size(); ++i) {
        const engine::Voice& v = voices[i];
        if (!samples[i]) continue;
        float lowpass = lowpassFor(v.cutoff, rate_);
        auto same = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) {
            return p.source == v.source && p.startTime == v.startTime;
        });
        if (same != playing_.end()) {
            same->left = v.left;
            same->right = v.right;
            same->lowpass = lowpass;
            next.push_back(*same);
            continue;
        }
        // A voice that began since the last update starts where the engine's clock says it is.
        float late = std::max(0.0f, now - v.startTime);
        next.push_back({v.source, v.startTime, samples[i], size_t(late * float(rate_)), v.loop, v.mono, v.left, v.right,
                        v.left, v.right, lowpass, 0, 0});
    }
    playing_ = std::move(next);
}

void AudioOutput::callback(void* self, Uint8* stream, int bytes) {
    static_cast<AudioOutput*>(self)->mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

void AudioOutput::mix(float* out, int frames) {
    std::memset(out, 0, size_t(frames) * 2 * sizeof(float));
    std::lock_guard lock(mutex_);
    // About 10 ms to reach a new gain.
    const float ease = 1 - std::exp(-1.0f / (0.01f * float(rate_)));
    for (Playing& p : playing_) {
        const auto& s = *p.samples;
        size_t count = s.size() / 2;
        if (count == 0) continue;
        for (int i = 0; i < frames; ++i) {
            if (p.frame >= count) {
                if (!p.loop) break;
                p.frame %= count;
            }
            float l = s[2 * p.frame], r = s[2 * p.frame + 1];
            ++p.frame;
            if (p.mono) l = r = 0.5f * (l + r);
            p.stateLeft += (l - p.stateLeft) * p.lowpass;
            p.stateRight += (r - p.stateRight) * p.lowpass;
            p.heardLeft += (p.left - p.heardLeft) * ease;
            p.heardRight += (p.right - p.heardRight) * ease;
            out[2 * i] += p.stateLeft * p.heardLeft;
            out[2 * i + 1] += p.stateRight * p.heardRight;
        }
    }
    // Many voices at once are squeezed softly rather than clipped; below
    // about half scale the curve is all but straight.
    for (int i = 0; i < 2 * frames; ++i) {
        float x = out[i];
        out[i] = std::fabs(x) < 0.5f ? x : std::copysign(0.5f + 0.5f * std::tanh((std::fabs(x) - 0.5f) * 2), x);
    }
}

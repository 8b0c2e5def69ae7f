#include "audio_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log/log.h"

AudioOutput::AudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log::info("no audio device ({}): playing without sound", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = engine::AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &AudioOutput::callback;
    want.userdata = this;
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

std::shared_ptr<const std::vector<float>> AudioOutput::samplesOf(const engine::AssetRef<engine::AudioClip>& clip) {
    auto it = rendered_.find(clip.get());
    if (it != rendered_.end() && !it->second.clip.expired()) return it->second.samples;
    std::shared_ptr<const std::vector<float>> samples;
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
    std::vector<std::shared_ptr<const std::vector<float>>> samples;
    samples.reserve(voices.size());
    for (const engine::Voice& v : voices) samples.push_back(v.clip ? samplesOf(v.clip) : nullptr);

    std::lock_guard lock(mutex_);
    std::vector<Playing> next;
    next.reserve(voices.size());
    for (size_t i = 0; i < voices.size(); ++i) {
        const engine::Voice& v = voices[i];
        if (!samples[i]) continue;
        auto same = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) {
            return p.source == v.source && p.startTime == v.startTime;
        });
        if (same != playing_.end()) {
            same->volume = v.volume;
            next.push_back(*same);
            continue;
        }
        // A voice that began since the last update starts where the engine's clock says it is.
        float late = std::max(0.0f, now - v.startTime);
        next.push_back({v.source, v.startTime, samples[i], size_t(late * engine::AudioClip::kSampleRate), v.volume,
                        v.loop});
    }
    playing_ = std::move(next);
}

void AudioOutput::callback(void* self, Uint8* stream, int bytes) {
    static_cast<AudioOutput*>(self)->mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)));
}

void AudioOutput::mix(float* out, int frames) {
    std::memset(out, 0, size_t(frames) * sizeof(float));
    std::lock_guard lock(mutex_);
    for (Playing& p : playing_) {
        const auto& s = *p.samples;
        if (s.empty()) continue;
        for (int i = 0; i < frames; ++i) {
            if (p.position >= s.size()) {
                if (!p.loop) break;
                p.position %= s.size();
            }
            out[i] += s[p.position++] * p.volume;
        }
    }
    // Many voices at once are squeezed softly rather than clipped.
    for (int i = 0; i < frames; ++i) out[i] = std::tanh(out[i]);
}

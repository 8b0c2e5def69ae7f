#include "engine/audio/mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>

#include "engine/log/log.h"

namespace engine {

namespace {

constexpr float kRenderNowSeconds = 3;  // clips up to this long render on the calling thread
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// The browser build has no threads, and its std::async never returns: render now.
constexpr bool kRenderWorkers = false;
#else
constexpr bool kRenderWorkers = true;
#endif

// One-pole low-pass coefficient for a cutoff in Hz; 1 passes everything.
float lowpassFor(float cutoff, int rate) {
    if (cutoff <= 0) return 1;
    return 1 - std::exp(-6.28318530718f * cutoff / float(rate));
}

// Straight below half scale, then bending smoothly towards full scale.
float squeeze(float x) {
    float a = std::fabs(x);
    return a < 0.5f ? x : std::copysign(0.5f + 0.5f * std::tanh((a - 0.5f) * 2), x);
}

}  // namespace

Mixer::Samples Mixer::samplesOf(const AssetRef<AudioClip>& clip) {
    auto it = rendered_.find(clip.get());
    if (it == rendered_.end() || it->second.clip.expired()) {
        auto render = [clip]() -> Samples {
            try {
                return std::make_shared<const std::vector<float>>(renderClip(*clip));
            } catch (const std::exception& e) {
                log::error("sound {} cannot be played: {}", clip->name(), e.what());
                return std::make_shared<const std::vector<float>>();
            }
        };
        std::shared_future<Samples> samples;
        // A short effect renders in about a millisecond and must not lose its
        // attack; a long loop renders on a worker and joins when ready.
        if (kRenderWorkers && clip->length > kRenderNowSeconds) {
            try {
                samples = std::async(std::launch::async, render).share();
            } catch (const std::system_error&) {
                // No threads here (a browser build without them): render now.
            }
        }
        if (!samples.valid()) {
            std::promise<Samples> now;
            now.set_value(render());
            samples = now.get_future().share();
        }
        it = rendered_.insert_or_assign(clip.get(), Rendered{clip, samples}).first;
    }
    const auto& f = it->second.samples;
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready ? f.get() : nullptr;
}

void Mixer::update(const std::vector<Voice>& voices, float now) {
    // Clips that are gone (content reloaded) let go of their samples.
    std::erase_if(rendered_, [](const auto& entry) { return entry.second.clip.expired(); });
    std::vector<Samples> samples;
    samples.reserve(voices.size());
    for (const Voice& v : voices) samples.push_back(v.clip ? samplesOf(v.clip) : nullptr);

    std::lock_guard lock(mutex_);
    std::vector<Playing> next;
    next.reserve(voices.size());
    std::vector<bool> carried(playing_.size(), false);
    for (size_t i = 0; i < voices.size(); ++i) {
        const Voice& v = voices[i];
        if (!samples[i]) continue;
        float lowpass = lowpassFor(v.cutoff, rate_);
        auto same = std::find_if(playing_.begin(), playing_.end(),
                                 [&](const Playing& p) { return p.source == v.source && p.startTime == v.startTime; });
        if (same != playing_.end()) {
            carried[size_t(same - playing_.begin())] = true;
            same->left = v.left;
            same->right = v.right;
            same->lowpass = lowpass;
            next.push_back(*same);
            continue;
        }
        double step = std::max(0.01, double(v.pitch));
        double late = std::max(0.0, double(now) - double(v.startTime));
        next.push_back({v.source, v.startTime, samples[i], late * rate_ * step, step, v.loop, v.mono, v.left, v.right,
                        v.left, v.right, lowpass, 0, 0});
    }
    // A voice stopped halfway through its clip (its object switched off, say)
    // fades out over the same few milliseconds as a gain change, not a click.
    constexpr float kSilent = 1e-3f;
    for (size_t j = 0; j < playing_.size(); ++j) {
        Playing& p = playing_[j];
        bool unfinished = p.loop || p.frame < double(p.samples->size() / 2);
        if (carried[j] || !unfinished || p.heardLeft + p.heardRight < kSilent) continue;
        p.left = p.right = 0;
        next.push_back(p);
    }
    playing_ = std::move(next);
}

void Mixer::mix(float* out, int frames) {
    std::memset(out, 0, size_t(frames) * 2 * sizeof(float));
    std::lock_guard lock(mutex_);
    const float ease = 1 - std::exp(-1.0f / (0.01f * float(rate_)));
    for (Playing& p : playing_) {
        const std::vector<float>& s = *p.samples;
        size_t count = s.size() / 2;
        if (count == 0) continue;
        for (int i = 0; i < frames; ++i) {
            if (p.frame >= double(count)) {
                if (!p.loop) break;
                p.frame = std::fmod(p.frame, double(count));
            }
            // Between two frames of the clip, the next one wrapping round in a loop.
            size_t a = size_t(p.frame);
            size_t b = a + 1 < count ? a + 1 : (p.loop ? 0 : a);
            float t = float(p.frame - double(a));
            float l = s[2 * a] + (s[2 * b] - s[2 * a]) * t;
            float r = s[2 * a + 1] + (s[2 * b + 1] - s[2 * a + 1]) * t;
            p.frame += p.step;
            if (p.mono) l = r = 0.5f * (l + r);
            p.stateLeft += (l - p.stateLeft) * p.lowpass;
            p.stateRight += (r - p.stateRight) * p.lowpass;
            p.heardLeft += (p.left - p.heardLeft) * ease;
            p.heardRight += (p.right - p.heardRight) * ease;
            out[2 * i] += p.stateLeft * p.heardLeft;
            out[2 * i + 1] += p.stateRight * p.heardRight;
        }
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = squeeze(out[i]);
}

size_t Mixer::voiceCount() {
    std::lock_guard lock(mutex_);
    return size_t(std::count_if(playing_.begin(), playing_.end(),
                                [](const Playing& p) { return p.loop || p.frame < double(p.samples->size() / 2); }));
}

}  // namespace engine

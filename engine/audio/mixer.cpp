#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log/log.h"

namespace engine {

namespace {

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

std::shared_ptr<const std::vector<float>> silence() { return std::make_shared<const std::vector<float>>(); }

}  // namespace

Mixer::Clip& Mixer::clipOf(const AssetRef<AudioClip>& clip) {
    auto it = clips_.find(clip.get());
    if (it != clips_.end() && !it->second.clip.expired()) return it->second;
    Clip kept{clip, nullptr, nullptr};
    try {
        // A short effect renders in about a millisecond and must not lose its attack.
        if (clip->source == AudioClip::Source::File && clip->length > streamLongerThan_) kept.bytes = readSoundFile(clip->filePath);
        else kept.samples = std::make_shared<const std::vector<float>>(renderClip(*clip));
    } catch (const std::exception& e) {
        log::error("sound {} cannot be played: {}", clip->name(), e.what());
        kept.samples = silence();
    }
    return clips_.insert_or_assign(clip.get(), std::move(kept)).first->second;
}

std::shared_ptr<SoundStream> Mixer::streamOf(Clip& kept, const AudioClip& clip) {
    try {
        return std::make_shared<SoundStream>(SoundDecoder::open(kept.bytes, clip.filePath), rate_);
    } catch (const std::exception& e) {
        log::error("sound {} cannot be played: {}", clip.name(), e.what());
        kept.bytes = nullptr;
        kept.samples = silence();
        return nullptr;
    }
}

size_t Mixer::renderedCount() const {
    return size_t(std::count_if(clips_.begin(), clips_.end(), [](const auto& entry) { return entry.second.samples != nullptr; }));
}

bool Mixer::isPlaying(const Voice& v) const {
    // Only the main thread replaces playing_, and the audio thread never touches these two.
    return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.source == v.source && p.startTime == v.startTime; });
}

void Mixer::update(const std::vector<Voice>& voices, float now) {
    // Clips that are gone (content reloaded) let go of their samples.
    std::erase_if(clips_, [](const auto& entry) { return entry.second.clip.expired(); });
    // Files are read and streams opened here, before the audio thread waits on the lock.
    std::vector<Playing> heard;
    heard.reserve(voices.size());
    for (const Voice& v : voices) {
        if (!v.clip) continue;
        Clip& kept = clipOf(v.clip);
        Playing p{v.source, v.startTime, kept.samples, nullptr, 0, 0, 1, v.loop, v.mono, v.left, v.right, v.left, v.right,
                  lowpassFor(v.cutoff, rate_), 0, 0};
        if (!p.samples && !isPlaying(v)) {
            p.stream = streamOf(kept, *v.clip);
            if (!p.stream) p.samples = kept.samples;
        }
        p.count = p.samples ? p.samples->size() / 2 : p.stream ? p.stream->frames() : 0;
        p.step = std::max(0.01, double(v.pitch));
        p.frame = std::max(0.0, double(now) - double(v.startTime)) * rate_ * p.step;
        heard.push_back(std::move(p));
    }

    std::lock_guard lock(mutex_);
    std::vector<bool> carried(playing_.size(), false);
    for (Playing& p : heard) {
        auto same = std::find_if(playing_.begin(), playing_.end(),
                                 [&](const Playing& q) { return q.source == p.source && q.startTime == p.startTime; });
        if (same == playing_.end()) continue;
        // Already playing: where it is and what it has heard stay; the gains are new.
        carried[size_t(same - playing_.begin())] = true;
        same->left = p.left;
        same->right = p.right;
        same->lowpass = p.lowpass;
        p = std::move(*same);
    }
    std::erase_if(heard, [](const Playing& p) { return !p.samples && !p.stream; });
    // A voice stopped halfway through its clip (its object switched off, say)
    // fades out over the same few milliseconds as a gain change, not a click.
    constexpr float kSilent = 1e-3f;
    for (size_t j = 0; j < playing_.size(); ++j) {
        Playing& p = playing_[j];
        bool unfinished = p.loop || p.frame < double(p.count);
        if (carried[j] || !unfinished || p.heardLeft + p.heardRight < kSilent) continue;
        p.left = p.right = 0;
        heard.push_back(std::move(p));
    }
    playing_ = std::move(heard);
}

void Mixer::mix(float* out, int frames) {
    std::memset(out, 0, size_t(frames) * 2 * sizeof(float));
    std::lock_guard lock(mutex_);
    const float ease = 1 - std::exp(-1.0f / (0.01f * float(rate_)));
    for (Playing& p : playing_) {
        size_t count = p.count;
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
            auto [la, ra] = p.frameAt(a);
            auto [lb, rb] = p.frameAt(b);
            float l = la + (lb - la) * t;
            float r = ra + (rb - ra) * t;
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
                                [](const Playing& p) { return p.count > 0 && (p.loop || p.frame < double(p.count)); }));
}

}  // namespace engine

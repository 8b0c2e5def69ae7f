/*
 * Builds clips from recipes or sound files and turns them into stereo samples. The factories only
 * settle a clip's length; the samples are made anew on each call of renderClip. Tones and notes
 * are summed into one mono buffer, then clamped and copied to both sides, while a decoded file is
 * stereo already and skips that step.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/sound_file.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Four beats at tempo 120 last 4 * 60 / 120 = 2 seconds. Negative beats count as zero, as they do
// in renderClip, so the stated length and the rendered notes agree.
float musicLength(const MusicRecipe& m) {
    float beats = 0;
    for (const MusicNote& n : m.notes) beats += std::max(0.0f, n.beats);
    return m.tempo > 0 ? beats * 60.0f / m.tempo : 0.0f;
}

// One cycle of the waveform at phase p in [0, 1).
float wave(Waveform w, float p, uint32_t& noise) {
    switch (w) {
    case Waveform::Sine: return std::sin(p * kTwoPi);
    case Waveform::Square: return p < 0.5f ? 1.0f : -1.0f;
    case Waveform::Saw: return 2 * p - 1;
    case Waveform::Triangle: return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
    case Waveform::Noise:
        // A fixed-seed generator: the same clip sounds the same every time.
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 lie in [0, 2), so the result lies in [-1, 1). The phase
        // plays no part: noise draws a new value for each sample, whatever the frequency.
        return float(noise >> 8) / float(1u << 23) - 1.0f;
    }
    return 0;
}

// Adds the tone into out starting at sample `first`.
void addTone(std::vector<float>& out, size_t first, const ToneRecipe& t) {
    int rate = AudioClip::kSampleRate;
    size_t count = size_t(std::max(0.0f, t.duration) * float(rate));
    // The buffer only ever grows, and tones that overlap are added together.
    if (first + count > out.size()) out.resize(first + count, 0.0f);
    float phase = 0;
    uint32_t noise = 0x1234567u;
    for (size_t i = 0; i < count; ++i) {
        float time = float(i) / float(rate);
        // Reaches exactly 1 on the last sample; a single-sample tone would otherwise divide by
        // zero.
        float progress = count > 1 ? float(i) / float(count - 1) : 0.0f;
        float freq = t.frequency + (t.frequencyEnd - t.frequency) * progress;
        float env = 1;
        if (t.attack > 0 && time < t.attack) env = time / t.attack;
        float left = t.duration - time;
        // Multiplies the attack, so the two may overlap in a short tone. Squaring makes the fade
        // curve: halfway through the decay the level is 0.25.
        if (t.decay > 0 && left < t.decay) {
            float k = std::max(0.0f, left / t.decay);
            env *= k * k;
        }
        out[first + i] += wave(t.waveform, phase, noise) * env * t.volume;
        // Summing the phase sample by sample keeps the wave unbroken while the pitch sweeps.
        // Taking off the whole part keeps it in the [0, 1) that wave() expects.
        phase += std::max(0.0f, freq) / float(rate);
        phase -= std::floor(phase);
    }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::fromTone(std::string name, ToneRecipe recipe) {
    auto c = std::make_shared<AudioClip>();
    c->setName(std::move(name));
    c->source = Source::Tone;
    c->tone = recipe;
    c->length = std::max(0.0f, recipe.duration);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::fromMusic(std::string name, MusicRecipe recipe) {
    auto c = std::make_shared<AudioClip>();
    c->setName(std::move(name));
    c->source = Source::Music;
    // The length must be read before the recipe is moved from.
    c->length = musicLength(recipe);
    c->music = std::move(recipe);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::fromFile(std::string name, std::string path) {
    SoundFileInfo info = probeSoundFile(path);
    auto c = std::make_shared<AudioClip>();
    c->setName(std::move(name));
    c->source = Source::File;
    c->length = info.length;
    c->filePath = std::move(path);
    return c;
}

std::vector<float> renderClip(const AudioClip& clip) {
    std::vector<float> out;
    switch (clip.source) {
    case AudioClip::Source::Tone:
        addTone(out, 0, clip.tone);
        break;
    case AudioClip::Source::Music: {
        const MusicRecipe& m = clip.music;
        out.assign(size_t(musicLength(m) * float(AudioClip::kSampleRate)), 0.0f);
        float beat = m.tempo > 0 ? 60.0f / m.tempo : 0.0f;
        double at = 0;
        for (const MusicNote& n : m.notes) {
            float d = std::max(0.0f, n.beats) * beat;
            if (n.frequency > 0 && d > 0) {
                // Attack and decay shrink with short notes so that they fit: a note of 0.04 s gets
                // 0.008 s and 0.02 s.
                ToneRecipe t{m.waveform, n.frequency, n.frequency, d, std::min(0.01f, d * 0.2f), std::min(0.1f, d * 0.5f), m.volume};
                addTone(out, size_t(at * AudioClip::kSampleRate), t);
            }
            // Rests move the position on too, though they add no samples.
            at += d;
        }
        // Comes after the notes because its duration is taken from the final buffer size.
        if (m.bassFrequency > 0 && !out.empty()) {
            ToneRecipe bass{Waveform::Sine, m.bassFrequency, m.bassFrequency, float(out.size()) / AudioClip::kSampleRate, 0.05f, 0.05f, m.volume * 0.4f};
            addTone(out, 0, bass);
        }
        break;
    }
    case AudioClip::Source::File:
        out = decodeSoundFile(clip.filePath, AudioClip::kSampleRate);
        for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
        return out;
    }
    // A recipe is mono: the same on both sides.
    std::vector<float> stereo(out.size() * 2);
    for (size_t i = 0; i < out.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = std::clamp(out[i], -1.0f, 1.0f);
    return stereo;
}

}  // namespace engine

#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;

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
        return float(noise >> 8) / float(1u << 23) - 1.0f;
    }
    return 0;
}

// Adds the tone into out starting at sample `first`.
void addTone(std::vector<float>& out, size_t first, const ToneRecipe& t) {
    int rate = AudioClip::kSampleRate;
    size_t count = size_t(std::max(0.0f, t.duration) * float(rate));
    if (first + count > out.size()) out.resize(first + count, 0.0f);
    float phase = 0;
    uint32_t noise = 0x1234567u;
    for (size_t i = 0; i < count; ++i) {
        float time = float(i) / float(rate);
        float progress = count > 1 ? float(i) / float(count - 1) : 0.0f;
        float freq = t.frequency + (t.frequencyEnd - t.frequency) * progress;
        float env = 1;
        if (t.attack > 0 && time < t.attack) env = time / t.attack;
        float left = t.duration - time;
        if (t.decay > 0 && left < t.decay) {
            float k = std::max(0.0f, left / t.decay);
            env *= k * k;
        }
        out[first + i] += wave(t.waveform, phase, noise) * env * t.volume;
        phase += std::max(0.0f, freq) / float(rate);
        phase -= std::floor(phase);
    }
}

uint32_t readLE(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<unsigned char> data;
};

[[noreturn]] void wavError(const std::string& path, const std::string& what) {
    throw std::runtime_error("sound file '" + path + "': " + what);
}

Wav readWav(const std::string& path, bool withData) {
    std::ifstream in(path, std::ios::binary);
    if (!in) wavError(path, "cannot be opened");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        wavError(path, "not a RIFF WAVE file");
    Wav w;
    bool haveFormat = false, haveData = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        size_t size = readLE(chunk + 4, 4);
        size_t body = pos + 8;
        size_t avail = std::min(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (avail < 16) wavError(path, "format chunk too short at byte " + std::to_string(pos));
            w.format = int(readLE(chunk + 8, 2));
            w.channels = int(readLE(chunk + 10, 2));
            w.rate = int(readLE(chunk + 12, 4));
            w.bits = int(readLE(chunk + 22, 2));
            if (w.format == 0xFFFE && avail >= 26) w.format = int(readLE(chunk + 32, 2));  // extensible: sub-format
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (withData) w.data.assign(bytes.begin() + long(body), bytes.begin() + long(body + avail));
            else w.data.resize(avail);
            haveData = true;
        }
        pos = body + size + (size & 1);
    }
    if (!haveFormat) wavError(path, "no format chunk");
    if (!haveData) wavError(path, "no data chunk");
    bool pcm = w.format == 1 && (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32);
    bool fl = w.format == 3 && w.bits == 32;
    if (!pcm && !fl) wavError(path, "unsupported encoding (format " + std::to_string(w.format) + ", " + std::to_string(w.bits) + " bits)");
    if (w.channels < 1 || w.rate < 1) wavError(path, "no channels or no sample rate");
    return w;
}

float wavLength(const Wav& w) {
    size_t frame = size_t(w.channels) * size_t(w.bits / 8);
    return float(w.data.size() / frame) / float(w.rate);
}

std::vector<float> decodeWav(const Wav& w) {
    int bytes = w.bits / 8;
    size_t frame = size_t(w.channels) * size_t(bytes);
    size_t frames = w.data.size() / frame;
    std::vector<float> mono(frames);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < w.channels; ++c) {
            const unsigned char* p = w.data.data() + f * frame + size_t(c * bytes);
            uint32_t raw = readLE(p, bytes);
            float v;
            if (w.format == 3) std::memcpy(&v, &raw, 4);
            else if (bytes == 1) v = (float(raw) - 128.0f) / 128.0f;
            else {
                int shift = 32 - w.bits;
                v = float(int32_t(raw << shift) >> shift) / float(1u << (w.bits - 1));
            }
            sum += v;
        }
        mono[f] = sum / float(w.channels);
    }
    if (w.rate == AudioClip::kSampleRate || mono.empty()) return mono;
    // Linear resampling is plenty for effects and music loops.
    double ratio = double(w.rate) / AudioClip::kSampleRate;
    size_t outCount = size_t(double(frames) / ratio);
    std::vector<float> out(outCount);
    for (size_t i = 0; i < outCount; ++i) {
        double src = double(i) * ratio;
        size_t a = size_t(src);
        size_t b = std::min(a + 1, frames - 1);
        float t = float(src - double(a));
        out[i] = mono[a] + (mono[b] - mono[a]) * t;
    }
    return out;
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
    c->length = musicLength(recipe);
    c->music = std::move(recipe);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::fromWav(std::string name, std::string path) {
    Wav w = readWav(path, false);
    auto c = std::make_shared<AudioClip>();
    c->setName(std::move(name));
    c->source = Source::Wav;
    c->length = wavLength(w);
    c->wavPath = std::move(path);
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
                ToneRecipe t{m.waveform, n.frequency, n.frequency, d, std::min(0.01f, d * 0.2f), std::min(0.1f, d * 0.5f), m.volume};
                addTone(out, size_t(at * AudioClip::kSampleRate), t);
            }
            at += d;
        }
        if (m.bassFrequency > 0 && !out.empty()) {
            ToneRecipe bass{Waveform::Sine, m.bassFrequency, m.bassFrequency, float(out.size()) / AudioClip::kSampleRate, 0.05f, 0.05f, m.volume * 0.4f};
            addTone(out, 0, bass);
        }
        break;
    }
    case AudioClip::Source::Wav:
        out = decodeWav(readWav(clip.wavPath, true));
        break;
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

}  // namespace engine

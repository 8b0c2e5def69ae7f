#include "engine/audio/sound_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

[[noreturn]] void fileError(const std::string& path, const std::string& what) {
    throw std::runtime_error("sound file '" + path + "': " + what);
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fileError(path, "cannot be opened");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool startsWith(const std::vector<unsigned char>& bytes, const char* magic, size_t at = 0) {
    size_t n = std::strlen(magic);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

uint32_t readLE(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// ---- WAV: a RIFF file with a format chunk and a data chunk.

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    size_t dataAt = 0, dataBytes = 0;
};

Wav parseWav(const std::string& path, const std::vector<unsigned char>& bytes) {
    Wav w;
    bool haveFormat = false, haveData = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        size_t size = readLE(chunk + 4, 4);
        size_t body = pos + 8;
        size_t avail = std::min(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (avail < 16) fileError(path, "format chunk too short at byte " + std::to_string(pos));
            w.format = int(readLE(chunk + 8, 2));
            w.channels = int(readLE(chunk + 10, 2));
            w.rate = int(readLE(chunk + 12, 4));
            w.bits = int(readLE(chunk + 22, 2));
            if (w.format == 0xFFFE && avail >= 26) w.format = int(readLE(chunk + 32, 2));  // extensible: sub-format
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            w.dataAt = body;
            w.dataBytes = avail;
            haveData = true;
        }
        pos = body + size + (size & 1);
    }
    if (!haveFormat) fileError(path, "no format chunk");
    if (!haveData) fileError(path, "no data chunk");
    bool pcm = w.format == 1 && (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32);
    bool fl = w.format == 3 && w.bits == 32;
    if (!pcm && !fl) fileError(path, "unsupported encoding (format " + std::to_string(w.format) + ", " + std::to_string(w.bits) + " bits)");
    if (w.channels < 1 || w.rate < 1) fileError(path, "no channels or no sample rate");
    return w;
}

size_t wavFrames(const Wav& w) { return w.dataBytes / (size_t(w.channels) * size_t(w.bits / 8)); }

struct Decoded {
    int channels = 0, rate = 0;
    std::vector<float> samples;  // interleaved, `channels` per frame
};

Decoded decodeWav(const std::vector<unsigned char>& bytes, const Wav& w) {
    int size = w.bits / 8;
    Decoded d{w.channels, w.rate, std::vector<float>(wavFrames(w) * size_t(w.channels))};
    const unsigned char* p = bytes.data() + w.dataAt;
    for (float& out : d.samples) {
        uint32_t raw = readLE(p, size);
        p += size;
        if (w.format == 3) std::memcpy(&out, &raw, 4);
        else if (size == 1) out = (float(raw) - 128.0f) / 128.0f;
        else {
            int shift = 32 - w.bits;
            out = float(int32_t(raw << shift) >> shift) / float(1u << (w.bits - 1));
        }
    }
    return d;
}

// ---- Ogg Vorbis.

struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

std::unique_ptr<stb_vorbis, VorbisCloser> openVorbis(const std::string& path, const std::vector<unsigned char>& bytes) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr);
    if (!v) fileError(path, "not a readable Ogg Vorbis stream (decoder error " + std::to_string(error) + ")");
    return std::unique_ptr<stb_vorbis, VorbisCloser>(v);
}

Decoded decodeVorbis(const std::string& path, const std::vector<unsigned char>& bytes) {
    auto v = openVorbis(path, bytes);
    stb_vorbis_info info = stb_vorbis_get_info(v.get());
    Decoded d{info.channels, int(info.sample_rate), {}};
    d.samples.reserve(size_t(stb_vorbis_stream_length_in_samples(v.get())) * size_t(info.channels));
    std::vector<float> block(4096 * size_t(info.channels));
    for (;;) {
        int frames = stb_vorbis_get_samples_float_interleaved(v.get(), info.channels, block.data(), int(block.size()));
        if (frames <= 0) break;
        d.samples.insert(d.samples.end(), block.begin(), block.begin() + long(frames) * info.channels);
    }
    return d;
}

// ---- Either kind.

enum class Kind { Wav, Vorbis };

Kind kindOf(const std::string& path, const std::vector<unsigned char>& bytes) {
    if (startsWith(bytes, "RIFF") && startsWith(bytes, "WAVE", 8)) return Kind::Wav;
    if (startsWith(bytes, "OggS")) return Kind::Vorbis;
    fileError(path, "neither a RIFF WAVE file nor an Ogg Vorbis stream");
}

std::vector<float> toStereo(const Decoded& d) {
    size_t frames = d.samples.size() / size_t(d.channels);
    std::vector<float> out(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        const float* in = d.samples.data() + f * size_t(d.channels);
        out[2 * f] = in[0];
        out[2 * f + 1] = d.channels > 1 ? in[1] : in[0];
    }
    return out;
}

// Linear interpolation is plenty for effects and music loops.
std::vector<float> resampleStereo(const std::vector<float>& in, int from, int to) {
    size_t frames = in.size() / 2;
    if (from == to || frames == 0) return in;
    double step = double(from) / double(to);
    size_t count = size_t(double(frames) / step);
    std::vector<float> out(count * 2);
    for (size_t i = 0; i < count; ++i) {
        double at = double(i) * step;
        size_t a = size_t(at);
        size_t b = std::min(a + 1, frames - 1);
        float t = float(at - double(a));
        for (size_t c = 0; c < 2; ++c) out[2 * i + c] = in[2 * a + c] + (in[2 * b + c] - in[2 * a + c]) * t;
    }
    return out;
}

}  // namespace

SoundFileInfo probeSoundFile(const std::string& path) {
    std::vector<unsigned char> bytes = readBytes(path);
    if (kindOf(path, bytes) == Kind::Wav) {
        Wav w = parseWav(path, bytes);
        return {w.channels, w.rate, float(wavFrames(w)) / float(w.rate)};
    }
    auto v = openVorbis(path, bytes);
    stb_vorbis_info info = stb_vorbis_get_info(v.get());
    return {info.channels, int(info.sample_rate), stb_vorbis_stream_length_in_seconds(v.get())};
}

std::vector<float> decodeSoundFile(const std::string& path, int rate) {
    std::vector<unsigned char> bytes = readBytes(path);
    Decoded d = kindOf(path, bytes) == Kind::Wav ? decodeWav(bytes, parseWav(path, bytes)) : decodeVorbis(path, bytes);
    if (d.channels < 1) fileError(path, "no channels");
    return resampleStereo(toStereo(d), d.rate, rate);
}

}  // namespace engine

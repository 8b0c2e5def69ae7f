/*
 * Reads RIFF WAVE and Ogg Vorbis files, either probing just the channels, rate and length or
 * decoding to interleaved stereo floats. Both ways tell the kind from the leading bytes. WAV then
 * goes through one chunk parser for both, while Vorbis is probed from its Ogg pages and decoded by
 * stb_vorbis. A decoder shares ownership of the file's bytes and yields frames at the file's own
 * rate; only the whole-file decode resamples. Failures are thrown as runtime_error with the path
 * in the message.
 */
#include "engine/audio/sound_file.h"

#include <algorithm>
#include <array>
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

// Being noreturn, it lets kindOf end in a call to it without returning a value.
[[noreturn]] void fileError(const std::string& path, const std::string& what) {
    throw std::runtime_error("sound file '" + path + "': " + what);
}

std::vector<unsigned char> readBytes(const std::string& path) {
    // Opening at the end makes tellg give the size; a failed tellg is negative and counts as 0.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) fileError(path, "cannot be opened");
    std::vector<unsigned char> bytes(size_t(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // Keeps only what was really read, should the file yield less than its size promised.
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

// A sound file's bytes as the parsers see them: all of them in memory, or
// the file itself, read piece by piece (probing reads only the headers).
class ByteSource {
public:
    // Keeps a pointer, not a copy: the vector must outlive this object.
    explicit ByteSource(const std::vector<unsigned char>& bytes) : bytes_(&bytes), size_(bytes.size()) {}
    explicit ByteSource(const std::string& path) : file_(path, std::ios::binary | std::ios::ate) {
        if (!file_) fileError(path, "cannot be opened");
        size_ = size_t(std::max<std::streamoff>(0, file_.tellg()));
    }
    size_t size() const { return size_; }
    // Up to `n` bytes from `pos`, fewer at the end of the file.
    std::vector<unsigned char> read(size_t pos, size_t n) {
        n = pos < size_ ? std::min(n, size_ - pos) : 0;
        if (bytes_) return {bytes_->begin() + long(pos), bytes_->begin() + long(pos + n)};
        std::vector<unsigned char> out(n);
        // A read that came up short leaves the stream in a failed state, in which the next seek
        // would fail too.
        file_.clear();
        file_.seekg(std::streamoff(pos));
        file_.read(reinterpret_cast<char*>(out.data()), std::streamsize(n));
        out.resize(size_t(file_.gcount()));
        return out;
    }

private:
    const std::vector<unsigned char>* bytes_ = nullptr;
    std::ifstream file_;
    size_t size_ = 0;
};

// Bytes too short to hold the magic at that offset count as no match, so callers need not check
// the size first.
bool startsWith(const std::vector<unsigned char>& bytes, const char* magic, size_t at = 0) {
    size_t n = std::strlen(magic);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

// Assembles 1 to 4 little-endian bytes from the last down to the first: 0x34 0x12 gives 0x1234.
// The result does not depend on the machine's byte order.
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

// Walks the chunks and keeps where the samples lie rather than the samples, so probing a long file
// reads little of it. Chunks other than format and data are stepped over, and the two may come in
// either order. What it returns has at least one channel, a positive rate and a whole number of
// bytes per sample, which wavFrames and WavDecoder rely on.
Wav parseWav(const std::string& path, ByteSource& bytes) {
    Wav w;
    bool haveFormat = false, haveData = false;
    // The first chunk follows "RIFF", a 4-byte size and "WAVE".
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        std::vector<unsigned char> header = bytes.read(pos, 8);
        if (header.size() < 8) break;
        size_t size = readLE(header.data() + 4, 4);
        size_t body = pos + 8;
        // A chunk may claim more bytes than the file has, as in a truncated recording; the data
        // then ends where the file does.
        size_t avail = std::min(size, bytes.size() - body);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            if (avail < 16) fileError(path, "format chunk too short at byte " + std::to_string(pos));
            // 16 bytes are the basic format fields; 26 reach the first two bytes of an extensible
            // format's sub-format.
            std::vector<unsigned char> f = bytes.read(body, std::min<size_t>(avail, 26));
            if (f.size() < 16) fileError(path, "format chunk too short at byte " + std::to_string(pos));
            w.format = int(readLE(f.data(), 2));
            w.channels = int(readLE(f.data() + 2, 2));
            w.rate = int(readLE(f.data() + 4, 4));
            w.bits = int(readLE(f.data() + 14, 2));
            if (w.format == 0xFFFE && f.size() >= 26) w.format = int(readLE(f.data() + 24, 2));  // extensible: sub-format
            haveFormat = true;
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            w.dataAt = body;
            w.dataBytes = avail;
            haveData = true;
        }
        // Chunks are padded to an even length that the size field leaves out: a 5-byte body is
        // followed by one pad byte, so the next header is 6 bytes on.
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

// A partial frame at the end is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, make 2
// frames.
size_t wavFrames(const Wav& w) { return w.dataBytes / (size_t(w.channels) * size_t(w.bits / 8)); }

// Left and right of one frame of `channels` samples.
void toStereo(const float* in, int channels, float* out) {
    out[0] = in[0];
    out[1] = channels > 1 ? in[1] : in[0];
}

class WavDecoder : public SoundDecoder {
public:
    WavDecoder(SoundBytes bytes, const Wav& w) : bytes_(std::move(bytes)), wav_(w) {
        rate_ = w.rate;
        frames_ = wavFrames(w);
    }
    size_t read(float* out, size_t count) override {
        // The inner min keeps the unsigned subtraction from wrapping when a seek went past the
        // end; the count is then 0, which callers read as the end.
        count = std::min(count, frames_ - std::min(next_, frames_));
        int size = wav_.bits / 8;
        std::vector<float> frame(size_t(wav_.channels));
        const unsigned char* p = bytes_->data() + wav_.dataAt + next_ * size_t(wav_.channels) * size_t(size);
        for (size_t f = 0; f < count; ++f) {
            for (float& sample : frame) {
                sample = sampleAt(p, size);
                p += size;
            }
            toStereo(frame.data(), wav_.channels, out + 2 * f);
        }
        next_ += count;
        return count;
    }
    void seek(size_t frame) override { next_ = frame; }

private:
    // Scales a stored sample to -1..1. Format 3 is already a float, so its bits are copied as they
    // are. 8-bit samples are unsigned around 128, so 0 gives -1 and 128 gives 0.
    float sampleAt(const unsigned char* p, int size) const {
        uint32_t raw = readLE(p, size);
        float out;
        if (wav_.format == 3) std::memcpy(&out, &raw, 4);
        else if (size == 1) out = (float(raw) - 128.0f) / 128.0f;
        else {
            // Moves the sample's sign bit to bit 31 and back, which extends the sign. For 16 bits,
            // 0x8000 becomes -32768 and, over 32768, -1; 0x4000 gives 0.5.
            int shift = 32 - wav_.bits;
            out = float(int32_t(raw << shift) >> shift) / float(1u << (wav_.bits - 1));
        }
        return out;
    }

    SoundBytes bytes_;
    Wav wav_;
    size_t next_ = 0;
};

// ---- Ogg Vorbis.

class VorbisDecoder : public SoundDecoder {
public:
    VorbisDecoder(SoundBytes bytes, const std::string& path) : bytes_(std::move(bytes)) {
        int error = 0;
        vorbis_ = stb_vorbis_open_memory(bytes_->data(), int(bytes_->size()), &error, nullptr);
        if (!vorbis_) fileError(path, "not a readable Ogg Vorbis stream (decoder error " + std::to_string(error) + ")");
        stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
        channels_ = info.channels;
        rate_ = int(info.sample_rate);
        frames_ = stb_vorbis_stream_length_in_samples(vorbis_);
        if (channels_ < 1) {
            // The destructor does not run when a constructor throws, so the handle is closed here
            // first.
            stb_vorbis_close(vorbis_);
            fileError(path, "no channels");
        }
    }
    ~VorbisDecoder() override { stb_vorbis_close(vorbis_); }
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    size_t read(float* out, size_t count) override {
        if (atEnd_) return 0;
        // The decoder is given room for `count` frames in the file's own channels; toStereo then
        // narrows them to two.
        block_.resize(count * size_t(channels_));
        int got = stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, block_.data(), int(block_.size()));
        for (int f = 0; f < got; ++f) toStereo(block_.data() + size_t(f) * size_t(channels_), channels_, out + 2 * f);
        return size_t(std::max(got, 0));
    }
    void seek(size_t frame) override {
        // A position at or past the end is only remembered, and read returns 0 until a seek back
        // inside the stream clears it.
        atEnd_ = frame >= frames_;
        if (atEnd_) return;
        if (frame == 0) stb_vorbis_seek_start(vorbis_);
        else stb_vorbis_seek(vorbis_, unsigned(frame));
    }

private:
    SoundBytes bytes_;  // stb_vorbis reads from them as it goes
    stb_vorbis* vorbis_ = nullptr;
    int channels_ = 0;
    bool atEnd_ = false;
    std::vector<float> block_;
};

// Probing reads the identification header from the first page and the
// length from the last page's granule position (the stream's sample count),
// as the decoder would, without setting the decoder up: that set-up costs
// milliseconds a file, and a load probes every music loop.

// Ogg's page checksum: CRC-32, polynomial 0x04c11db7, not reflected.
uint32_t oggCrc(const unsigned char* p, size_t n) {
    // Built once, on first use: entry i is the remainder left by the byte i, so the loop below
    // takes a whole byte per step instead of eight bits.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i << 24;
            for (int k = 0; k < 8; ++k) c = c & 0x80000000u ? (c << 1) ^ 0x04c11db7u : c << 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xff];
    return crc;
}

// A whole, intact Ogg page starting at `at`: its length, else 0.
size_t oggPageAt(const std::vector<unsigned char>& b, size_t at) {
    if (at + 27 > b.size() || std::memcmp(b.data() + at, "OggS", 4) != 0 || b[at + 4] != 0) return 0;
    // The header is 27 bytes, its last one the number of segments; that many length bytes follow,
    // then the body they add up to. One segment of 30 bytes makes a page of 27 + 1 + 30 = 58.
    size_t segments = b[at + 26];
    if (at + 27 + segments > b.size()) return 0;
    size_t length = 27 + segments;
    for (size_t k = 0; k < segments; ++k) length += b[at + 27 + k];
    if (at + length > b.size()) return 0;
    std::vector<unsigned char> page(b.begin() + long(at), b.begin() + long(at + length));
    uint32_t stored = readLE(page.data() + 22, 4);
    // The stored checksum was computed with its own four bytes as zero, so they are cleared before
    // comparing, in a copy that leaves the caller's bytes alone.
    std::memset(page.data() + 22, 0, 4);
    return oggCrc(page.data(), page.size()) == stored ? length : 0;
}

SoundFileInfo probeVorbis(const std::string& path, ByteSource& file) {
    auto broken = [&](const std::string& what) { fileError(path, "not a readable Ogg Vorbis stream (" + what + ")"); };
    // Room for the page header, the longest segment table and the 30-byte identification header.
    std::vector<unsigned char> first = file.read(0, 27 + 255 + 30);
    // The largest page there can be: 27 + 255 + 255 * 255 bytes, so the checksum can cover all of
    // it.
    size_t page = oggPageAt(file.read(0, 27 + 255 * 256), 0);
    if (!page) broken("no intact first page");
    // The first packet starts after the segment table, whose length is byte 26. Reading that byte
    // is in bounds because an intact page has at least 27.
    const unsigned char* id = first.data() + 27 + first[26];
    if (size_t(id - first.data()) + 16 > first.size() || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0)
        broken("no identification header");
    if (readLE(id + 7, 4) != 0) broken("unknown version");
    SoundFileInfo info{int(id[11]), int(readLE(id + 12, 4)), 0};
    if (info.channels < 1 || info.rate < 1) broken("no channels or no sample rate");

    // The last intact page with a granule position lies within the last 64 KiB.
    size_t tailFrom = file.size() > 65536 ? file.size() - 65536 : 0;
    std::vector<unsigned char> tail = file.read(tailFrom, 65536);
    int64_t samples = -1;
    // The tail usually begins in the middle of a page, so each 'O' is tried as a page start; the
    // checksum turns down an "OggS" that merely occurs in the audio data.
    for (size_t at = 0; at + 27 <= tail.size(); ++at) {
        if (tail[at] != 'O') continue;
        size_t length = oggPageAt(tail, at);
        if (!length) continue;
        uint64_t granule = uint64_t(readLE(tail.data() + at + 6, 4)) | uint64_t(readLE(tail.data() + at + 10, 4)) << 32;
        // All ones marks a page on which no packet ends; it has no position, so the one from an
        // earlier page stands. Otherwise the last page found wins.
        if (granule != ~uint64_t(0)) samples = int64_t(granule);
        // Goes to the page's last byte; the loop's own increment then lands just after it.
        at += length - 1;
    }
    if (samples < 0) broken("no last page");
    info.length = float(double(samples) / double(info.rate));
    return info;
}

// ---- Either kind.

enum class Kind { Wav, Vorbis };

// Looks at 12 bytes at most, which is why probing reads only that many before choosing a parser.
Kind kindOf(const std::string& path, const std::vector<unsigned char>& bytes) {
    if (startsWith(bytes, "RIFF") && startsWith(bytes, "WAVE", 8)) return Kind::Wav;
    if (startsWith(bytes, "OggS")) return Kind::Vorbis;
    fileError(path, "neither a RIFF WAVE file nor an Ogg Vorbis stream");
}

// Linear interpolation is plenty for effects and music loops.
std::vector<float> resampleStereo(const std::vector<float>& in, int from, int to) {
    size_t frames = in.size() / 2;
    if (from == to || frames == 0) return in;
    // Input frames per output frame. From 22050 to 44100 it is 0.5, so 100 frames become 200, and
    // output frame 3 lies halfway between input frames 1 and 2.
    double step = double(from) / double(to);
    size_t count = size_t(double(frames) / step);
    std::vector<float> out(count * 2);
    for (size_t i = 0; i < count; ++i) {
        double at = double(i) * step;
        size_t a = size_t(at);
        // The last input frame has no successor and is blended with itself.
        size_t b = std::min(a + 1, frames - 1);
        float t = float(at - double(a));
        for (size_t c = 0; c < 2; ++c) out[2 * i + c] = in[2 * a + c] + (in[2 * b + c] - in[2 * a + c]) * t;
    }
    return out;
}

}  // namespace

SoundBytes readSoundFile(const std::string& path) {
    return std::make_shared<const std::vector<unsigned char>>(readBytes(path));
}

std::unique_ptr<SoundDecoder> SoundDecoder::open(SoundBytes bytes, const std::string& path) {
    if (!bytes) fileError(path, "no bytes");
    if (kindOf(path, *bytes) == Kind::Wav) {
        ByteSource source(*bytes);
        // The parse yields offsets, not pointers, and comes before the move because `source` reads
        // through `bytes`.
        Wav w = parseWav(path, source);
        return std::make_unique<WavDecoder>(std::move(bytes), w);
    }
    return std::make_unique<VorbisDecoder>(std::move(bytes), path);
}

SoundFileInfo probeSoundFile(const std::string& path) {
    ByteSource file(path);
    if (kindOf(path, file.read(0, 12)) == Kind::Wav) {
        Wav w = parseWav(path, file);
        // Frames over rate gives seconds: 22050 frames at 44100 are 0.5.
        return {w.channels, w.rate, float(wavFrames(w)) / float(w.rate)};
    }
    return probeVorbis(path, file);
}

std::vector<float> decodeSoundFile(const std::string& path, int rate) {
    auto decoder = SoundDecoder::open(readSoundFile(path), path);
    std::vector<float> stereo;
    // frames() serves only to reserve memory; the length of the result is what the decoder really
    // delivers, up to its first read of 0 frames.
    stereo.reserve(decoder->frames() * 2);
    std::vector<float> block(4096 * 2);
    while (size_t got = decoder->read(block.data(), 4096)) stereo.insert(stereo.end(), block.begin(), block.begin() + long(got * 2));
    return resampleStereo(stereo, decoder->rate(), rate);
}

}  // namespace engine

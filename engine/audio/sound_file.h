#pragma once
// Sound files: PCM or float WAV (8, 16, 24 or 32 bits) and Ogg Vorbis (through
// stb_vorbis), told apart by their first bytes, not their names.
//   SoundFileInfo info = probeSoundFile("content/audio/Sniper Shot.ogg");
//   std::vector<float> lr = decodeSoundFile(path, 44100);  // interleaved stereo, whole
//   auto decoder = SoundDecoder::open(readSoundFile(path), path);  // a little at a time
// All of them throw std::runtime_error naming the file and what is wrong with it.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct SoundFileInfo {
    int channels = 0;
    int rate = 0;     // frames per second
    float length = 0; // seconds
};

SoundFileInfo probeSoundFile(const std::string& path);

// Interleaved left/right floats in [-1, 1] at `rate`: a mono file sounds on
// both sides, more than two channels keep the first two; other rates are
// resampled linearly.
std::vector<float> decodeSoundFile(const std::string& path, int rate);

using SoundBytes = std::shared_ptr<const std::vector<unsigned char>>;
SoundBytes readSoundFile(const std::string& path);

// A file's frames in order, a few at a time, at the file's own rate, as
// left/right pairs (the same sides decodeSoundFile gives). It decodes from the
// bytes it is given, and keeps them.
class SoundDecoder {
public:
    static std::unique_ptr<SoundDecoder> open(SoundBytes bytes, const std::string& path);
    virtual ~SoundDecoder() = default;

    int rate() const { return rate_; }
    size_t frames() const { return frames_; }
    // Up to `count` frames into out (2 * count floats); fewer at the end, 0 past it.
    virtual size_t read(float* out, size_t count) = 0;
    // The next read starts at `frame`.
    virtual void seek(size_t frame) = 0;

protected:
    int rate_ = 0;
    size_t frames_ = 0;
};

}  // namespace engine

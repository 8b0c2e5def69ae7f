#pragma once
// Sound files: PCM or float WAV (8, 16, 24 or 32 bits) and Ogg Vorbis (through
// stb_vorbis), told apart by their first bytes, not their names.
//   SoundFileInfo info = probeSoundFile("content/audio/Sniper Shot.ogg");
//   std::vector<float> lr = decodeSoundFile(path);  // interleaved stereo
// Both throw std::runtime_error naming the file and what is wrong with it.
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

}  // namespace engine

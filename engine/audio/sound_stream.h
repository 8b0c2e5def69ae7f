#pragma once
// A long sound file played as it decodes: the mixer asks for frames at its
// own rate, and the stream decodes only a little ahead of them, so a music
// loop starts at once instead of after decoding the whole file (in the
// browser build, with no threads, that stalled the frame it started in).
// It hands out exactly the frames renderClip gives for the same file.
//   SoundStream music(SoundDecoder::open(readSoundFile(path), path), 44100);
//   for (size_t i = 0; i < music.frames(); ++i) { auto [l, r] = music.at(i); ... }
// Reading on from the last frame is cheap; going back (a loop) or far ahead
// (a voice that starts late) seeks.
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/sound_file.h"

namespace engine {

class SoundStream {
public:
    SoundStream(std::unique_ptr<SoundDecoder> decoder, int rate);

    // Frames at the stream's rate, as many as decodeSoundFile would give.
    size_t frames() const { return frames_; }
    // Frame i (below frames()) as left and right, within [-1, 1].
    std::array<float, 2> at(size_t i);
    // The file's frames decoded so far, seeks included.
    size_t decodedFrames() const { return decoded_; }

private:
    // Makes the window hold the file's frames first..last.
    void hold(size_t first, size_t last);

    std::unique_ptr<SoundDecoder> decoder_;
    double step_;    // file frames per frame out
    size_t frames_;  // frames out
    // Decoded left/right pairs of the file's frames from windowStart_ on.
    std::vector<float> window_;
    size_t windowStart_ = 0;
    size_t decoded_ = 0;
};

}  // namespace engine

#include "engine/audio/sound_stream.h"

#include <algorithm>

namespace engine {

namespace {

constexpr size_t kBlock = 2048;  // file frames decoded at a time: about 46 ms at 44.1 kHz
constexpr size_t kKeep = 4096;   // frames already played kept before letting them go

}  // namespace

SoundStream::SoundStream(std::unique_ptr<SoundDecoder> decoder, int rate) : decoder_(std::move(decoder)) {
    // The same step and count as decodeSoundFile's resampling, so the frames are the same.
    step_ = double(decoder_->rate()) / double(rate);
    size_t frames = decoder_->frames();
    frames_ = decoder_->rate() == rate || frames == 0 ? frames : size_t(double(frames) / step_);
}

void SoundStream::hold(size_t first, size_t last) {
    size_t end = windowStart_ + window_.size() / 2;
    if (first < windowStart_ || first > end + kBlock) {
        decoder_->seek(first);
        window_.clear();
        windowStart_ = end = first;
    } else if (first - windowStart_ > kKeep) {
        // Let go of what has been played (all of it when `first` is a little past the window).
        size_t drop = std::min(first, end) - windowStart_;
        window_.erase(window_.begin(), window_.begin() + long(2 * drop));
        windowStart_ += drop;
    }
    while (end <= last) {
        size_t had = window_.size();
        window_.resize(had + 2 * kBlock);
        size_t got = decoder_->read(window_.data() + had, kBlock);
        decoded_ += got;
        // A file shorter than its header said ends in silence rather than past the window.
        if (got == 0) got = last + 1 - end;
        window_.resize(had + 2 * got, 0.0f);
        end += got;
    }
}

std::array<float, 2> SoundStream::at(size_t i) {
    if (decoder_->frames() == 0) return {0, 0};
    size_t last = decoder_->frames() - 1;
    double position = double(i) * step_;
    size_t a = std::min(size_t(position), last);
    size_t b = step_ == 1.0 ? a : std::min(a + 1, last);
    hold(a, b);
    const float* from = window_.data() + 2 * (a - windowStart_);
    const float* to = window_.data() + 2 * (b - windowStart_);
    std::array<float, 2> out{from[0], from[1]};
    if (b != a) {
        float t = float(position - double(a));
        for (size_t c = 0; c < 2; ++c) out[c] = from[c] + (to[c] - from[c]) * t;
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

}  // namespace engine

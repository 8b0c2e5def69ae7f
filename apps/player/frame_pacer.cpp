#include "frame_pacer.h"

#include <algorithm>
#include <thread>

FramePacer::FramePacer(double refreshHz)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / (refreshHz > 0 ? refreshHz : 60.0)))) {}

bool FramePacer::swapsDoNotWait(std::array<double, 15> intervals, double period) {
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    // Vsync at the refresh gives intervals near the period; a fifth under it is no vsync.
    return intervals[intervals.size() / 2] < 0.8 * period;
}

void FramePacer::afterSwap() {
    Clock::time_point now = Clock::now();
    if (!limiting_ && last_ != Clock::time_point{}) {
        intervals_[measured_ % intervals_.size()] = std::chrono::duration<double>(now - last_).count();
        if (++measured_ >= intervals_.size())
            limiting_ = swapsDoNotWait(intervals_, std::chrono::duration<double>(period_).count());
        next_ = now + period_;
    }
    if (limiting_) {
        // Behind by more than a frame (a slow frame, a stall): start afresh rather than rush.
        if (next_ + period_ < now) next_ = now;
        std::this_thread::sleep_until(next_);
        now = Clock::now();
        next_ += period_;
    }
    last_ = now;
}

/*
 * Keeps frame times, overwriting the oldest once the capacity is full, and reads percentiles from
 * a sorted copy.
 */
#include "frame_times.h"

#include <algorithm>
#include <cmath>

void FrameTimes::add(double milliseconds) {
    if (capacity_ == 0 || times_.size() < capacity_) {
        times_.push_back(milliseconds);
        return;
    }
    times_[next_] = milliseconds;
    next_ = (next_ + 1) % capacity_;
}

double FrameTimes::percentile(double share) const {
    if (times_.empty()) return 0;
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    share = std::clamp(share, 0.0, 1.0);
    // Ten times at 0.95 give rank 10, index 9; share 0 gives rank 0, read as index 0.
    size_t rank = size_t(std::ceil(share * double(sorted.size())));
    return sorted[rank == 0 ? 0 : rank - 1];
}

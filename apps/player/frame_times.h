#pragma once
// Frame times kept for the frame-time overlay and the --bench-frames report.
#include <cstddef>
#include <vector>

class FrameTimes {
public:
    // Keeps the last `capacity` times (0: all of them).
    explicit FrameTimes(size_t capacity = 0) : capacity_(capacity) {}

    void add(double milliseconds);
    size_t count() const { return times_.size(); }
    // The time at or below which `share` (0..1) of the kept frames lie, by the
    // nearest-rank rule; 0 with no frames.
    double percentile(double share) const;
    double median() const { return percentile(0.5); }

private:
    size_t capacity_;
    size_t next_ = 0;
    std::vector<double> times_;
};

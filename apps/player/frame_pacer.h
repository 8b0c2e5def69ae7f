#pragma once
// Holds the play loop to the display's refresh when vsync does not: some
// displays (Xvfb, remote desktops, drivers that ignore the swap interval)
// return from a swap at once, and the loop would spin at hundreds of frames a
// second. Swipe aiming turns by finger movement times frame time, so a frame
// rate far above the refresh makes aiming feel slower; paced, it feels the
// same on every machine.
//
//   FramePacer pacer(window.refreshRate());
//   while (playing) { ...; window.swap(); pacer.afterSwap(); }
#include <array>
#include <chrono>
#include <cstddef>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // `refreshHz` <= 0 means the display did not say: 60.
    explicit FramePacer(double refreshHz);

    // Sleeps out the rest of the frame once swaps are seen not to wait.
    void afterSwap();

    // Whether swaps came back faster than the refresh, so the pacer sleeps.
    bool limiting() const { return limiting_; }
    Clock::duration period() const { return period_; }

    // The decision alone, for a row of measured frame intervals: limit when
    // their median is well under the refresh period (vsync is not holding).
    static bool swapsDoNotWait(std::array<double, 15> intervalsSeconds, double periodSeconds);

private:
    Clock::duration period_;
    Clock::time_point last_{};
    Clock::time_point next_{};
    std::array<double, 15> intervals_{};
    size_t measured_ = 0;
    bool limiting_ = false;
};

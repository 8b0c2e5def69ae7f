#pragma once
// Game and real clocks. Game time runs at real time times the time scale;
// delayed calls, routines, tweens and physics all run in game time.
#include <cstdint>

namespace engine {

struct Clock {
    float time = 0;              // game time since the scene started, seconds
    float unscaledTime = 0;      // real time
    float deltaTime = 0;         // scaled frame time (the fixed step inside physics ticks)
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    // Game time runs this many times faster than the time scale alone says:
    // the game hurries through a stretch that has nothing left to decide (the
    // final bullet's flight after a tap), while the time scale keeps its value
    // and real time, and so sound, keeps the wall clock's pace.
    float fastForward = 1;
    float fixedDeltaTime = 0.02f;  // physics step, game seconds
    float fixedTime = 0;           // game time of the latest physics step: a whole number of steps
    float maximumDeltaTime = 1.0f / 3.0f;  // longest frame that physics catches up on
    uint64_t frameCount = 0;
    bool inFixedStep = false;

    // Game seconds per real second.
    float rate() const { return timeScale * fastForward; }

    // The sums behind time, unscaledTime and fixedTime. Summed in float, ten
    // million frames of 1/60 s would drift by minutes; the floats the game
    // reads are these sums rounded once.
    double timeSum = 0;
    double unscaledTimeSum = 0;
    double fixedTimeSum = 0;
};

}  // namespace engine

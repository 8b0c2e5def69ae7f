#pragma once
// The game's one seeded random source: the same seed gives the same run.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // Integer in [lo, hiExclusive); lo when the range is empty.
    int range(int lo, int hiExclusive);
    // Float in [lo, hi], both ends included.
    float range(float lo, float hi);
    // Float in [0, 1].
    float value() { return range(0.0f, 1.0f); }
    // The next raw number, without drawing it: it changes whenever the
    // sequence moves, so replays compare it.
    uint64_t peek() const {
        auto copy = gen_;
        return copy();
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace engine

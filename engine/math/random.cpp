#include "engine/math/random.h"

namespace engine {

int Random::range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    // Drawn by hand rather than with std::uniform_int_distribution so that runs
    // repeat across standard libraries.
    uint64_t span = uint64_t(int64_t(hiExclusive) - int64_t(lo));
    return int(int64_t(lo) + int64_t(gen_() % span));
}

float Random::range(float lo, float hi) {
    double unit = double(gen_() >> 11) * (1.0 / double((uint64_t(1) << 53) - 1));  // [0, 1]
    return float(lo + (hi - lo) * unit);
}

}  // namespace engine

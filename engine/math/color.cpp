/*
 * Blends two colours channel by channel and encodes linear light for display.
 */
#include "engine/math/color.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"

namespace engine {

Color lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color fromLinear(Color c) {
    // A negative base would make pow return NaN, so it becomes 0.
    auto encode = [](float x) { return std::pow(std::max(x, 0.0f), 1 / 2.2f); };
    return {encode(c.r), encode(c.g), encode(c.b), c.a};
}

}  // namespace engine

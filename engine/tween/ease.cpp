/*
 * Computes eased progress from an "in" curve per family, from which shaped() derives the "out" and
 * "in-out" forms. evaluate() finds the family and shape by arithmetic on the enum value, so the
 * order of Ease, the switch cases and the name list must change together.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;          // overshoot of about 10 %
constexpr float kBackInOut = kBack * 1.525f;
// Makes the sine in the elastic curve repeat every 0.3 of x, and puts it at -1 for x = 1, where
// the curve then reaches 1.
constexpr float kElasticPeriod = 2 * kPi / 3;

float outBounce(float t) {
    // Four parabolas that meet at height 1, where the bounces touch: at t = 1/d, n * t * t is
    // 7.5625 / 7.5625. The low points between them are 0.75, 0.9375 and 0.984375.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The three shapes of one family built from its "in" curve.
template <class In>
float shaped(int shape, float t, In in) {
    switch (shape) {
        case 0: return in(t);
        case 1: return 1 - in(1 - t);
        // For x * x, t = 0.25 gives 0.125 and t = 0.75 gives 0.875: the second half is the first
        // turned about the midpoint.
        default: return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
    }
}

}  // namespace

float evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (ease == Ease::Linear) return t;
    // OutCubic has value 5, so index 4, family 1 and shape 1. Linear has no family and must be
    // handled before this.
    int index = int(ease) - 1;
    int family = index / 3, shape = index % 3;
    switch (family) {
        case 0: return shaped(shape, t, [](float x) { return x * x; });
        case 1: return shaped(shape, t, [](float x) { return x * x * x; });
        case 2: return shaped(shape, t, [](float x) { return x * x * x * x; });
        case 3: return shaped(shape, t, [](float x) { return x * x * x * x * x; });
        case 4: return shaped(shape, t, [](float x) { return 1 - std::cos(x * kPi / 2); });
        // 2^-10 would leave about 0.001 at x = 0, hence the explicit zero.
        case 5: return shaped(shape, t, [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10); });
        case 6: return shaped(shape, t, [](float x) { return 1 - std::sqrt(std::max(0.0f, 1 - x * x)); });
        case 7: {
            // The in-out form halves the curve, so it takes a larger constant to keep a visible
            // overshoot.
            float c = shape == 2 ? kBackInOut : kBack;
            return shaped(shape, t, [c](float x) { return (c + 1) * x * x * x - c * x * x; });
        }
        case 8:
            return shaped(shape, t, [](float x) {
                if (x <= 0) return 0.0f;
                if (x >= 1) return 1.0f;
                return -std::pow(2.0f, 10 * x - 10) * std::sin((x * 10 - 10.75f) * kElasticPeriod);
            });
        // The bounce is written as an "out" curve, so it is mirrored here and shape 1 mirrors it
        // back.
        default: return shaped(shape, t, [](float x) { return 1 - outBounce(1 - x); });
    }
}

std::vector<std::string> EnumNames<Ease>::get() {
    return {"Linear",
            "InQuad", "OutQuad", "InOutQuad",
            "InCubic", "OutCubic", "InOutCubic",
            "InQuart", "OutQuart", "InOutQuart",
            "InQuint", "OutQuint", "InOutQuint",
            "InSine", "OutSine", "InOutSine",
            "InExpo", "OutExpo", "InOutExpo",
            "InCirc", "OutCirc", "InOutCirc",
            "InBack", "OutBack", "InOutBack",
            "InElastic", "OutElastic", "InOutElastic",
            "InBounce", "OutBounce", "InOutBounce"};
}

}  // namespace engine

#pragma once
// Easing curves: map a tween's linear progress t in [0, 1] to the eased
// progress. Back and Elastic overshoot outside [0, 1] between the ends.
#include <string>
#include <vector>

#include "engine/scene/field_traits.h"

namespace engine {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Tweens that do not choose an easing use this one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress; exactly 0 at t = 0 and 1 at t = 1.
float evaluate(Ease ease, float t);

template <>
struct EnumNames<Ease> {
    static std::vector<std::string> get();
};

}  // namespace engine

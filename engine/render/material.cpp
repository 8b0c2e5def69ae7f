/*
 * Blends the sky gradient: height -0.25 lies a quarter of the way from skyHorizon to skyBottom.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace engine {

Color Material::skyColorAt(float upness) const {
    upness = std::clamp(upness, -1.0f, 1.0f);
    return upness >= 0 ? lerp(skyHorizon, skyTop, upness) : lerp(skyHorizon, skyBottom, -upness);
}

}  // namespace engine

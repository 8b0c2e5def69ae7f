/*
 * Works out how much fog covers a point, as one minus the share of it still visible.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Environment::fogAmount(float distance) const {
    if (!fog) return 0;
    distance = std::max(0.0f, distance);
    float visible = 1;
    switch (fogMode) {
    case FogMode::Linear:
        // Without a positive range there is nothing to divide by, so fog becomes a hard edge at
        // the end distance.
        if (fogEndDistance <= fogStartDistance) visible = distance >= fogEndDistance ? 0.0f : 1.0f;
        else visible = (fogEndDistance - distance) / (fogEndDistance - fogStartDistance);
        break;
    case FogMode::Exponential:
        visible = std::exp(-fogDensity * distance);
        break;
    case FogMode::ExponentialSquared: {
        float k = fogDensity * distance;
        visible = std::exp(-k * k);
        break;
    }
    }
    // Linear fog leaves the range: from 10 to 30, distance 40 gives -0.5, clamped to 0 for full
    // fog.
    return 1 - std::clamp(visible, 0.0f, 1.0f);
}

}  // namespace engine

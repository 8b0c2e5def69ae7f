/*
 * Turns a screen size into the canvas's pixel scale and registers the canvas's fields by name.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/scene/registry.h"

namespace engine {

float Canvas::scaleFactor(Vec2 screenSize) const {
    if (renderMode == CanvasRenderMode::WorldSpace || referenceResolution.y <= 0) return 1;
    float byHeight = screenSize.y / referenceResolution.y;
    // A 1024x768 screen against 1920x1080 gives min(0.711, 0.533) = 0.533, so the full reference
    // width still fits.
    if (match == CanvasMatch::Expand && referenceResolution.x > 0) return std::min(byHeight, screenSize.x / referenceResolution.x);
    return byHeight;
}

LONGSHOT_REGISTER_COMPONENT(Canvas) {
    type.field("renderMode", &Canvas::renderMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("match", &Canvas::match)
        .field("sortOrder", &Canvas::sortOrder);
}

}  // namespace engine

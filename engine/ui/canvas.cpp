#include "engine/ui/canvas.h"

#include "engine/scene/registry.h"

namespace engine {

float Canvas::scaleFactor(Vec2 screenSize) const {
    if (renderMode == CanvasRenderMode::WorldSpace || referenceResolution.y <= 0) return 1;
    return screenSize.y / referenceResolution.y;
}

LONGSHOT_REGISTER_COMPONENT(Canvas) {
    type.field("renderMode", &Canvas::renderMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("sortOrder", &Canvas::sortOrder);
}

}  // namespace engine

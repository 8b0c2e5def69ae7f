#include "engine/render/light.h"

#include "engine/scene/registry.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(Light) {
    type.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range);
}

}  // namespace engine

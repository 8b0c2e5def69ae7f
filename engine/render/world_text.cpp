/*
 * Registers the world text component's fields by name; no drawing is done here.
 */
#include "engine/render/world_text.h"

#include "engine/scene/registry.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(WorldText) {
    type.field("text", &WorldText::text)
        .field("color", &WorldText::color)
        .field("size", &WorldText::size)
        .field("faceCamera", &WorldText::faceCamera);
}

}  // namespace engine

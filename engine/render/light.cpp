/*
 * Registers a light's fields by name and keeps enabled lights in their world's RenderList.
 */
#include "engine/render/light.h"

#include "engine/render/render_list.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(Light) {
    type.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range);
}

}  // namespace engine

namespace engine {

void Light::onEnable() { world().system<RenderList>().add(*this); }
void Light::onDisable() {
    // Looked up with a null check, so disabling without a list does nothing.
    if (auto* list = world().findSystem<RenderList>()) list->remove(*this);
}

}  // namespace engine

#include "engine/render/mesh_renderer.h"

#include "engine/scene/registry.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(MeshRenderer) {
    type.field("mesh", &MeshRenderer::mesh)
        .field("primitive", &MeshRenderer::primitive)
        .field("material", &MeshRenderer::material)
        .field("color", &MeshRenderer::color);
}

std::shared_ptr<const Mesh> MeshRenderer::resolvedMesh() const { return mesh ? mesh : Mesh::primitive(primitive); }

Color MeshRenderer::resolvedColor() const {
    Color m = material ? material->color : Color::white();
    return {m.r * color.r, m.g * color.g, m.b * color.b, m.a * color.a};
}

}  // namespace engine

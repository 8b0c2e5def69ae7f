#pragma once
// Draws a mesh with a material. The mesh is a content mesh when one is set,
// else one of the engine's primitives.
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/field_traits.h"

namespace engine {

template <>
struct EnumNames<Mesh::Primitive> {
    static std::vector<std::string> get() { return {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"}; }
};

class MeshRenderer : public Component {
public:
    AssetRef<Mesh> mesh;  // wins over primitive when set
    Mesh::Primitive primitive = Mesh::Primitive::Cube;
    AssetRef<Material> material;
    // Multiplies the material colour; white leaves it as it is.
    Color color = Color::white();

    // The mesh to draw: `mesh`, else the primitive.
    std::shared_ptr<const Mesh> resolvedMesh() const;
    // Material colour (white without a material) times `color`.
    Color resolvedColor() const;
};

}  // namespace engine

#pragma once
// Draws a mesh with a material. The mesh is a content mesh when one is set,
// else one of the engine's primitives.
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/geometry/mesh.h"
#include "engine/render/skin.h"
#include "engine/scene/ref.h"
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
    // One per submesh of a model's mesh; a submesh beyond the list uses `material`.
    std::vector<AssetRef<Material>> materials;
    // Skinned meshes: the bone transforms the mesh's joints name, and their
    // inverse bind matrices. The mesh then follows the bones, not this object.
    AssetRef<Skin> skin;
    std::vector<Ref<Transform>> bones;
    bool castShadows = true;

    // The material of submesh `index`.
    const Material* materialOf(int index) const;
    // World matrices of the joints times their inverse binds, for skinning.
    void jointMatrices(std::vector<Mat4>& out) const;

    void onEnable() override;
    void onDisable() override;

    // The mesh to draw: `mesh`, else the primitive.
    std::shared_ptr<const Mesh> resolvedMesh() const;
    // Material colour (white without a material) times `color`.
    Color resolvedColor() const;
};

}  // namespace engine

#pragma once
// Triangle meshes: the engine's primitives (cube, sphere, capsule, cylinder,
// plane, quad) and meshes from content. Drawn by the player, used by mesh
// colliders for terrain and buildings.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec.h"
#include "engine/scene/asset.h"

namespace engine {

class Mesh : public Asset {
public:
    static constexpr const char* kKind = "Mesh";

    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;   // one per vertex
    std::vector<uint32_t> indices;  // three per triangle, clockwise seen from the front
    // Optional, one per vertex when present.
    std::vector<Vec2> uvs;         // texture coordinates, (0, 0) the picture's top left
    std::vector<Vec4> tangents;    // along +u; w the sign of the bitangent
    std::vector<Color> colors;     // multiply the material colour
    // Skinned meshes: up to four bones per vertex, weights summing to 1.
    std::vector<std::array<uint16_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;

    // Parts drawn with their own material of the renderer's list. None: the
    // whole mesh with the renderer's one material.
    struct Submesh {
        uint32_t firstIndex = 0, indexCount = 0;
        int material = 0;  // index into MeshRenderer::materials
    };
    std::vector<Submesh> submeshes;

    bool skinned() const { return !joints.empty() && joints.size() == vertices.size(); }

    enum class Primitive { Cube, Sphere, Capsule, Cylinder, Plane, Quad };
    // Unit-sized primitives centred on the origin: the cube 1 x 1 x 1, the
    // sphere 1 across, the capsule and cylinder 1 across and 2 tall along Y,
    // the plane 10 x 10 on XZ facing +Y, the quad 1 x 1 on XY facing -Z.
    // Built once and shared.
    static std::shared_ptr<const Mesh> primitive(Primitive p);
};

}  // namespace engine

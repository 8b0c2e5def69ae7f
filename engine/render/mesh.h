#pragma once
// Triangle meshes: the engine's primitives (cube, sphere, capsule, cylinder,
// plane, quad) and meshes from content. Drawn by the player, used by mesh
// colliders for terrain and buildings.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/asset.h"

namespace engine {

class Mesh : public Asset {
public:
    static constexpr const char* kKind = "Mesh";

    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;   // one per vertex
    std::vector<uint32_t> indices;  // three per triangle, clockwise seen from the front

    enum class Primitive { Cube, Sphere, Capsule, Cylinder, Plane, Quad };
    // Unit-sized primitives centred on the origin: the cube 1 x 1 x 1, the
    // sphere 1 across, the capsule and cylinder 1 across and 2 tall along Y,
    // the plane 10 x 10 on XZ facing +Y, the quad 1 x 1 on XY facing -Z.
    // Built once and shared.
    static std::shared_ptr<const Mesh> primitive(Primitive p);
};

}  // namespace engine

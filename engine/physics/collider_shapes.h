#pragma once
// The collider shapes: box, sphere, capsule and triangle mesh. Sizes are in
// the object's own units; the object's scale stretches them.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/geometry/mesh.h"
#include "engine/scene/field_traits.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 center;
    Vec3 size = Vec3::one();

protected:
    Vec3 localCenter() const override { return center; }
    ShapeKey shapeKey() const override;
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale) override;
    Vec3 closestLocalPoint(Vec3 p, Vec3 scale) const override;
};

class SphereCollider : public Collider {
public:
    Vec3 center;
    float radius = 0.5f;

protected:
    Vec3 localCenter() const override { return center; }
    ShapeKey shapeKey() const override;
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale) override;
    Vec3 closestLocalPoint(Vec3 p, Vec3 scale) const override;
};

enum class Axis { X, Y, Z };

class CapsuleCollider : public Collider {
public:
    Vec3 center;
    float radius = 0.5f;
    float height = 2;  // end to end, caps included
    Axis direction = Axis::Y;

protected:
    Vec3 localCenter() const override { return center; }
    ShapeKey shapeKey() const override;
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale) override;
    Vec3 closestLocalPoint(Vec3 p, Vec3 scale) const override;

private:
    // World radius and half length of the inner segment.
    void scaled(Vec3 scale, float& r, float& halfSegment) const;
};

struct MeshShapeData;

// Terrain and buildings: the triangles of a mesh. A convex mesh collider
// collides as the hull of its vertices, which suits moving bodies.
class MeshCollider : public Collider {
public:
    AssetRef<Mesh> mesh;
    bool convex = false;

    ~MeshCollider() override;

protected:
    ShapeKey shapeKey() const override;
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale) override;
    Vec3 closestLocalPoint(Vec3 p, Vec3 scale) const override;

private:
    std::shared_ptr<MeshShapeData> data_;  // triangles the built shape points into
};

template <>
struct EnumNames<Axis> {
    static std::vector<std::string> get() { return {"X", "Y", "Z"}; }
};

}  // namespace engine

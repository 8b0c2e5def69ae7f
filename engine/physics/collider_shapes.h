#pragma once
// The collider shapes: box, sphere, capsule and triangle mesh. Sizes are in
// the object's own units; the object's scale stretches them.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/geometry/mesh.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Setting<Vec3> center{handle_, {}};
    Setting<Vec3> size{handle_, Vec3::one()};

protected:
    Vec3 localCenter() const override { return center; }
    BuiltShape buildShape(Vec3 scale) const override;
    Vec3 closestLocalPoint(Vec3 p, Vec3 scale) const override;
};

class SphereCollider : public Collider {
public:
    Setting<Vec3> center{handle_, {}};
    Setting<float> radius{handle_, 0.5f};

protected:
    Vec3 localCenter() const override { return center; }
    BuiltShape buildShape(Vec3 scale) const override;
    Vec3 closestLocalPoint(Vec3 p, Vec3 scale) const override;
};

enum class Axis { X, Y, Z };

class CapsuleCollider : public Collider {
public:
    Setting<Vec3> center{handle_, {}};
    Setting<float> radius{handle_, 0.5f};
    Setting<float> height{handle_, 2};  // end to end, caps included
    Setting<Axis> direction{handle_, Axis::Y};

protected:
    Vec3 localCenter() const override { return center; }
    BuiltShape buildShape(Vec3 scale) const override;
    Vec3 closestLocalPoint(Vec3 p, Vec3 scale) const override;

private:
    // World radius and half length of the inner segment.
    void scaled(Vec3 scale, float& r, float& halfSegment) const;
};

// Terrain and buildings: the triangles of a mesh. A convex mesh collider
// collides as the hull of its vertices, which suits moving bodies.
class MeshCollider : public Collider {
public:
    Setting<AssetRef<Mesh>> mesh{handle_, nullptr};
    Setting<bool> convex{handle_, false};

protected:
    BuiltShape buildShape(Vec3 scale) const override;
    Vec3 closestLocalPoint(Vec3 p, Vec3 scale) const override;
};

template <>
struct EnumNames<Axis> {
    static std::vector<std::string> get() { return {"X", "Y", "Z"}; }
};

}  // namespace engine

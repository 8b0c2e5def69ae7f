#pragma once
// Base of the collider components. A collider on an object with a rigid body,
// or below one in the hierarchy, moves with that body as part of its compound
// shape; any other collider is static and follows its transform when code
// moves it. Triggers stand alone: queries find them, bodies pass through them.
#include <memory>

#include "engine/math/vec.h"
#include "engine/physics/physics_handle.h"
#include "engine/physics/setting.h"
#include "engine/scene/component.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A shape the world keeps for a collider, with what it points into.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;  // null when there is nothing to collide with
    std::shared_ptr<const void> data;
};

class Collider : public Component {
protected:
    PhysicsHandle handle_;  // first: the settings point at it

public:
    Setting<bool> isTrigger{handle_, false};

    Collider();
    ~Collider() override;

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // The collider's centre in world space.
    Vec3 worldCenter() const;
    // The point of the collider nearest to `point`; the point itself when it
    // lies inside. Mesh colliders answer with their bounding box.
    Vec3 closestPoint(Vec3 point) const;

    void onEnable() override;
    void onDisable() override;

protected:
    // Offset of the shape from the object's origin, in the object's own (scaled) units.
    virtual Vec3 localCenter() const { return {}; }
    // The shape at the object's world scale, built by the world when a setting or the scale changed.
    virtual BuiltShape buildShape(Vec3 scale) const = 0;
    // Nearest point of the shape to p, both relative to the world centre in the object's axes.
    virtual Vec3 closestLocalPoint(Vec3 p, Vec3 scale) const = 0;

private:
    friend class PhysicsWorld;
    void leaveWorld();
};

}  // namespace engine

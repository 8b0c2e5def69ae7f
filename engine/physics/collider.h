#pragma once
// Base of the collider components. A collider on an object with a rigid body,
// or below one in the hierarchy, moves with that body as part of its compound
// shape; any other collider is static and follows its transform when code
// moves it. Triggers stand alone: queries find them, bodies pass through them.
#include <array>
#include <memory>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// What a shape was built from; a change rebuilds it.
struct ShapeKey {
    std::array<float, 6> values{};
    const void* source = nullptr;
    bool operator==(const ShapeKey&) const = default;
};

class Collider : public Component {
public:
    bool isTrigger = false;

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
    virtual ShapeKey shapeKey() const = 0;
    // The shape at the object's world scale; null when there is nothing to collide with.
    virtual std::unique_ptr<btCollisionShape> buildShape(Vec3 scale) = 0;
    // Nearest point of the shape to p, both relative to the world centre in the object's axes.
    virtual Vec3 closestLocalPoint(Vec3 p, Vec3 scale) const = 0;
    // Leaves the world; a shape that points into data of the subclass calls it before that goes.
    void leaveWorld();

private:
    friend class PhysicsWorld;

    PhysicsWorld* physics_ = nullptr;  // set while the collider is in the world
    Rigidbody* body_ = nullptr;        // the compound it is part of
    bool placed_ = false;              // part of a body or standing alone in the world
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // when it stands alone
    bool built_ = false;  // a shape was built (or found impossible) for the key and scale below
    ShapeKey builtKey_;
    Vec3 builtScale_;
    unsigned long long poseVersion_ = ~0ull;
    // Where it stood when its body was last worked out.
    const Transform* placedParent_ = nullptr;
    bool placedTrigger_ = false;
};

}  // namespace engine

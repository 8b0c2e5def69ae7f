#pragma once
// Inside the physics folder only: what the physics world keeps for each
// component it holds. The world owns every Bullet object here; components see
// their record only through their handle.
#include <map>
#include <memory>
#include <vector>

#include "engine/math/vec.h"
#include "engine/physics/bullet_link.h"
#include "engine/physics/physics_handle.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

namespace physics {

constexpr unsigned long long kNeverPosed = ~0ull;

struct BodyRecord;

struct ColliderRecord {
    Collider* collider = nullptr;
    size_t slot = 0;  // its place in the world's list
    BodyRecord* body = nullptr;  // the compound it is part of
    bool placed = false;         // part of a body or standing alone in the world
    bool built = false;          // a shape was built (or found impossible) for the settings and scale below
    bool queued = false;         // in the world's list of changed settings
    // Declared in the order they point into each other, so they go in the reverse.
    std::shared_ptr<const void> shapeData;      // what the shape points into (a mesh's triangles)
    std::shared_ptr<btCollisionShape> shape;    // its own, or one shared with like colliders standing alone
    bool sharedShape = false;
    std::unique_ptr<btCollisionObject> object;  // when it stands alone
    Vec3 builtScale;
    unsigned long long poseVersion = kNeverPosed;
    // Where it stood when its body was last worked out.
    const Transform* placedParent = nullptr;
    bool placedTrigger = false;
};

struct BodyRecord {
    Rigidbody* rigidbody = nullptr;
    size_t slot = 0;  // its place in the world's list
    bool enabled = false;  // the component is in the world (a disabled one keeps its record and velocity)
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> parts;  // compound children in order
    bool inBullet = false;
    bool shapeDirty = true;
    bool queued = false;  // in the world's list of changed settings
    bool due = false;     // in the world's list of compounds to build or bodies to put back
    bool forced = false;  // in the world's list of bodies with forces for the next step
    bool carriesOthers = false;  // another body or a collider standing alone lies on its object or below
    // What Bullet was last given; a marked body whose settings came back to these is left alone.
    struct Applied {
        float mass = -1, drag = -1, angularDrag = -1, step = -1;
        bool useGravity = false, kinematic = false;
        int constraints = -1;
        bool operator==(const Applied&) const = default;
    } applied;
    unsigned long long poseVersion = kNeverPosed;
    Vec3 pendingForce;         // newtons for the next step
    Vec3 pendingAcceleration;  // metres per second squared for the next step
    Vec3 stepStartVelocity;
};

// Colliders standing alone whose shapes are alike (a level's many crates and
// walls of one size) share one Bullet shape, which keeps queries and contacts
// in fewer cache lines. A shared shape points at no collider: the object does.
class SharedShapes {
public:
    // The shape given, or an alike one already in use.
    std::shared_ptr<btCollisionShape> share(std::unique_ptr<btCollisionShape> shape);

private:
    struct Key {
        int type, upAxis;
        btScalar x, y, z, margin;
        auto operator<=>(const Key&) const = default;
    };
    std::map<Key, std::weak_ptr<btCollisionShape>> shapes_;
    size_t sweepAt_ = 64;  // entries whose shapes are gone are swept out as the map grows
};

// A ragdoll's bodies and joints, built by the component and kept by the world.
struct RagdollRecord {
    PhysicsHandle* owner = nullptr;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
};

}  // namespace physics
}  // namespace engine

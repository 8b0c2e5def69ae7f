#pragma once
// A physics component's place in the physics world. The world keeps the
// component's Bullet objects and bookkeeping in a record of its own; the
// component keeps its settings and this handle, through which a changed
// setting marks the record so that the next step reapplies that one alone.
namespace engine {

class PhysicsWorld;

namespace physics {
struct BodyRecord;
struct ColliderRecord;
struct RagdollRecord;
}  // namespace physics

class PhysicsHandle {
public:
    PhysicsHandle() = default;
    PhysicsHandle(const PhysicsHandle&) = delete;
    PhysicsHandle& operator=(const PhysicsHandle&) = delete;

    // In a world now (for a body: known to one, perhaps disabled).
    bool attached() const { return world_ != nullptr; }
    PhysicsWorld* world() const { return world_; }
    // A setting of the component changed; nothing to do outside a world.
    void changed();

    // The record behind the handle, for the physics folder; null when there is none.
    physics::BodyRecord* body() const { return body_; }
    physics::ColliderRecord* collider() const { return collider_; }
    physics::RagdollRecord* ragdoll() const { return ragdoll_; }

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    physics::BodyRecord* body_ = nullptr;
    physics::ColliderRecord* collider_ = nullptr;
    physics::RagdollRecord* ragdoll_ = nullptr;
};

}  // namespace engine

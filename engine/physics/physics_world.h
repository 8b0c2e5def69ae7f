#pragma once
// The physics engine system (on Bullet): steps once per fixed step, writes
// moving bodies back to their transforms, hands the collisions that began to
// the scene (which delivers them to both sides after the step), and answers
// ray casts and sphere overlaps. It owns every Bullet object; components keep
// their settings and a handle, and a changed setting marks its record.
// Transforms moved by code are pushed into the world before every query and step.
//
//   auto& physics = world().system<engine::PhysicsWorld>();
//   engine::RayHit hit;
//   if (physics.castRay(cam.position(), cam.forward(), hit) && hit.collider->gameObject().compareTag("Head")) ...
#include <limits>
#include <memory>
#include <vector>

#include "engine/math/ray.h"
#include "engine/math/vec.h"
#include "engine/physics/physics_handle.h"
#include "engine/physics/ray_hit.h"
#include "engine/scene/collision.h"
#include "engine/scene/layers.h"
#include "engine/scene/system.h"

namespace engine {

class Collider;
class Rigidbody;
class World;

inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

namespace order {
inline constexpr int kPhysics = 20;
}

class PhysicsWorld : public System {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int order() const override { return order::kPhysics; }
    void fixedStep(World& world, float dt) override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // The nearest collider on the ray within maxDistance on a layer of the mask.
    bool castRay(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance = kUnlimited,
                 int layerMask = kDefaultRayLayers);
    bool castRay(Vec3 origin, Vec3 direction, float maxDistance = kUnlimited, int layerMask = kDefaultRayLayers);
    bool castRay(const Ray& ray, RayHit& hit, float maxDistance = kUnlimited, int layerMask = kDefaultRayLayers) {
        return castRay(ray.origin, ray.direction, hit, maxDistance, layerMask);
    }
    // Every collider on the ray, nearest first.
    std::vector<RayHit> castRayAll(Vec3 origin, Vec3 direction, float maxDistance = kUnlimited,
                                       int layerMask = kDefaultRayLayers);
    // Colliders touching or inside the sphere, in scene order.
    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, int layerMask = kAllLayers);

    // Pushes transforms moved by code and changed collider settings into the
    // world now; a body's own settings reach Bullet at the next step.
    void syncTransforms();

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Ragdoll;
    friend class PhysicsHandle;
    struct Impl;

    // Membership. A body's record lives from the component's first need of it
    // to its end, so a body switched off and on keeps its velocity; a
    // collider's record lives while it is enabled.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    physics::BodyRecord& recordOf(Rigidbody& rb);
    void release(Rigidbody& rb);
    // A setting of the handle's component changed: only its record is looked at again.
    void settingsChanged(PhysicsHandle& handle);
    // The body has forces waiting for the next step.
    void queueForces(physics::BodyRecord& body);
    // A ragdoll's Bullet objects, handed to the world until it takes them out.
    void addRagdoll(PhysicsHandle& handle, std::unique_ptr<physics::RagdollRecord> parts, int group, int mask);
    void removeRagdoll(PhysicsHandle& handle);

    // Brings the Bullet world up to date with what code moved and changed;
    // `step` also applies the bodies' changed settings.
    void sync(bool step);
    float rayLength(Vec3 origin, float maxDistance) const;
    void queueCollision(Collider& self, Collider& other, std::vector<ContactPoint> contacts);

    World& world_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

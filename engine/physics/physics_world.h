#pragma once
// The physics engine system (on Bullet): steps once per fixed step, writes
// moving bodies back to their transforms, hands the collisions that began to
// the scene (which delivers them to both sides after the step), and answers
// ray casts and sphere overlaps. Transforms
// moved by code are pushed into the world before every query and step.
//
//   auto& physics = world().system<engine::PhysicsWorld>();
//   engine::RayHit hit;
//   if (physics.castRay(cam.position(), cam.forward(), hit) && hit.collider->gameObject().compareTag("Head")) ...
#include <limits>
#include <memory>
#include <vector>

#include "engine/math/vec.h"
#include "engine/physics/ray_hit.h"
#include "engine/math/ray.h"
#include "engine/scene/collision.h"
#include "engine/scene/layers.h"
#include "engine/scene/system.h"

class btDiscreteDynamicsWorld;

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

    // Pushes transforms moved by code and changed settings into the world now.
    void syncTransforms();

    // The Bullet world underneath, for tools and measurements.
    btDiscreteDynamicsWorld& bulletWorld();

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    // Brings the Bullet world up to date; `full` also rereads every setting.
    void sync(bool full);
    // Skips the sync when nothing moved or changed since the last one.
    void syncForQuery();
    float rayLength(Vec3 origin, float maxDistance) const;
    void queueCollision(Collider& self, Collider& other, std::vector<ContactPoint> contacts);

    World& world_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

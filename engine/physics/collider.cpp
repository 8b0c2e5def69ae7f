/*
 * Registers collider components with the physics world and leads Bullet's hits back to them.
 * Enabling adds the collider to the scene's PhysicsWorld; disabling and destruction both take it
 * out through its handle. Queries work from the transform and leave the shape's own geometry to
 * the derived class's virtual functions.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/physics/bullet_link.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() { leaveWorld(); }

// When the destructor calls this, the derived part is already gone, so remove() must not reach the
// pure virtual functions.
void Collider::leaveWorld() {
    if (PhysicsWorld* physics = handle_.world()) physics->remove(*this);
}

void Collider::onEnable() { world().system<PhysicsWorld>().add(*this); }

void Collider::onDisable() { leaveWorld(); }

Rigidbody* Collider::attachedRigidbody() const {
    if (const physics::ColliderRecord* r = handle_.collider(); r && r->body) return r->body->rigidbody;
    // Without a recorded body, the nearest active one wins, starting at the collider's own object.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->activeAndEnabled()) return rb;
    return nullptr;
}

Vec3 Collider::worldCenter() const { return transform().transformPoint(localCenter()); }

Vec3 Collider::closestPoint(Vec3 point) const {
    Vec3 s = transform().lossyScale();
    // A mirrored scale still has positive extents: (-2, 1, 1) becomes (2, 1, 1).
    Vec3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    Quat rotation = transform().rotation();
    Vec3 centre = worldCenter();
    // Only translation and rotation are undone, so distances stay in world units and the shape
    // must apply the scale itself.
    Vec3 local = closestLocalPoint(rotation.inverse() * (point - centre), scale);
    return centre + rotation * local;
}

namespace bullet {

Collider* colliderOf(const btCollisionObject* object, int partId, int index) {
    if (!object) return nullptr;
    switch (object->getUserIndex()) {
        case kStandaloneCollider: return static_cast<Collider*>(object->getUserPointer());
        case kBody: {
            const btCollisionShape* shape = object->getCollisionShape();
            // A body of one collider carries that collider's shape itself.
            if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return static_cast<Collider*>(shape->getUserPointer());
            auto* compound = static_cast<const btCompoundShape*>(shape);
            int n = compound->getNumChildShapes();
            if (partId == -1 && index >= 0 && index < n)
                return static_cast<Collider*>(compound->getChildShape(index)->getUserPointer());
            for (int i = 0; i < n; ++i) {
                const btCollisionShape* child = compound->getChildShape(i);
                // With a box then a mesh as children, part 0 and triangle 57 skip the box and give
                // the mesh's collider.
                if (child->isConcave() || n == 1) return static_cast<Collider*>(child->getUserPointer());
            }
            return nullptr;
        }
        default: return nullptr;
    }
}

}  // namespace bullet
}  // namespace engine

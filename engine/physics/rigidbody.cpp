/*
 * Turns calls on a body component into changes to its Bullet body, reached through a handle to the
 * world's record. The velocity getters use the handle alone, while changes go through record(),
 * which makes the record on first need. Forces and accelerations are summed there for the next
 * step; impulses and velocity changes alter the velocity at once. Explosions measure from the
 * nearest point of the colliders gathered from the object's tree.
 */
#include "engine/physics/rigidbody.h"

#include <limits>

#include "engine/physics/bullet_link.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine {
// One shared shape, made on the first call and kept until the program ends; callers must not
// delete it.
btCollisionShape& bullet::emptyShape() {
    static btEmptyShape shape;
    return shape;
}

namespace {

Vec3 linearFactor(int constraints) {
    using namespace RigidbodyConstraints;
    return {constraints & FreezePositionX ? 0.0f : 1.0f, constraints & FreezePositionY ? 0.0f : 1.0f,
            constraints & FreezePositionZ ? 0.0f : 1.0f};
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (PhysicsWorld* physics = handle_.world()) physics->release(*this);
}

physics::BodyRecord& Rigidbody::record() { return world().system<PhysicsWorld>().recordOf(*this); }

void Rigidbody::onEnable() { world().system<PhysicsWorld>().add(*this); }

void Rigidbody::onDisable() {
    if (PhysicsWorld* physics = handle_.world()) physics->remove(*this);
}

// A body the world has not made yet stands still.
Vec3 Rigidbody::velocity() const {
    return handle_.body() ? bullet::fromBt(handle_.body()->body->getLinearVelocity()) : Vec3::zero();
}

// Setting a velocity does not wake a sleeping Bullet body, so it is activated too.
void Rigidbody::setVelocity(Vec3 v) {
    btRigidBody& body = *record().body;
    body.setLinearVelocity(bullet::toBt(v));
    body.activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return handle_.body() ? bullet::fromBt(handle_.body()->body->getAngularVelocity()) : Vec3::zero();
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    btRigidBody& body = *record().body;
    body.setAngularVelocity(bullet::toBt(w));
    body.activate(true);
}

bool Rigidbody::acceptsForces() const { return !isKinematic; }

void Rigidbody::addLinear(Vec3 amount, ForceMode mode) {
    if (!acceptsForces()) return;
    physics::BodyRecord& r = record();
    switch (mode) {
        case ForceMode::Force:
            // Several calls before a step add up instead of replacing each other.
            r.pendingForce += amount;
            handle_.world()->queueForces(r);
            break;
        case ForceMode::Acceleration:
            r.pendingAcceleration += amount;
            handle_.world()->queueForces(r);
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // Settings reach Bullet only at the next step, so the mass is taken from the field.
            float m = std::max(mass.value(), std::numeric_limits<float>::min());
            // An impulse of 6 on a mass of 2 adds 3 m/s. Frozen axes are zeroed here: with
            // FreezePositionY, a change of (2, 5, 0) becomes (2, 0, 0).
            Vec3 dv = scale(mode == ForceMode::Impulse ? amount / m : amount, linearFactor(constraints));
            setVelocity(velocity() + dv);
            break;
        }
    }
    r.body->activate(true);
}

void Rigidbody::applyForce(Vec3 force, ForceMode mode) { addLinear(force, mode); }

void Rigidbody::applyRelativeForce(Vec3 force, ForceMode mode) { addLinear(transform().rotation() * force, mode); }

void Rigidbody::applyExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    // The distance uses the real centre, the direction the lowered one. With radius 4 and the
    // nearest point 1 away, 0.75 of the force is left. With a modifier of 1, a body 1 m to the
    // side at the centre's height is pushed equally sideways and up.
    float d = distance(closestPoint(centre), centre);
    if (radius > 0 && d >= radius) return;
    float falloff = radius > 0 ? 1 - d / radius : 1;
    Vec3 away = (transform().position() - (centre - Vec3::up() * upwardsModifier)).normalized();
    // A body sitting on the centre has no way out but up.
    if (away == Vec3::zero()) away = Vec3::up();
    addLinear(away * (force * falloff), mode);
}

void Rigidbody::movePosition(Vec3 position) { transform().setPosition(position); }

void Rigidbody::moveRotation(Quat rotation) { transform().setRotation(rotation); }

// A fresh Bullet body starts awake.
bool Rigidbody::isSleeping() const { return handle_.body() && !handle_.body()->body->isActive(); }

void Rigidbody::wakeUp() { record().body->activate(true); }

std::vector<Collider*> Rigidbody::colliders() const {
    std::vector<Collider*> out;
    // Walks down from this object, leaving out inactive branches and children with an enabled body
    // of their own. A child whose body is disabled still counts towards this one. The lambda takes
    // itself as an argument so that it can recurse.
    auto collect = [&](auto& self, const GameObject& o) -> void {
        if (!o.activeInTree()) return;
        for (Collider* c : o.getComponents<Collider>())
            if (c->enabled()) out.push_back(c);
        for (Transform* child : o.transform().children()) {
            bool ownBody = false;
            for (Rigidbody* rb : child->gameObject().getComponents<Rigidbody>()) ownBody |= rb->enabled();
            if (!ownBody) self(self, child->gameObject());
        }
    };
    collect(collect, gameObject());
    return out;
}

Vec3 Rigidbody::closestPoint(Vec3 point) const {
    // Stands as the answer when the body has no enabled colliders.
    Vec3 best = transform().position();
    float bestSqr = std::numeric_limits<float>::infinity();
    for (Collider* c : colliders()) {
        Vec3 p = c->closestPoint(point);
        if (float d = (p - point).sqrMagnitude(); d < bestSqr) bestSqr = d, best = p;
    }
    return best;
}

LONGSHOT_REGISTER_COMPONENT(Rigidbody) {
    type.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints);
}

}  // namespace engine

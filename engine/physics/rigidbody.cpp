#include "engine/physics/rigidbody.h"

#include <limits>

#include "engine/physics/bullet_link.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine {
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

Rigidbody::Rigidbody() {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &bullet::emptyShape(), btVector3(1, 1, 1));
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(bullet::kBody);
}

Rigidbody::~Rigidbody() {
    if (physics_) physics_->remove(*this);
}

void Rigidbody::onEnable() { world().system<PhysicsWorld>().add(*this); }

void Rigidbody::onDisable() {
    if (physics_) physics_->remove(*this);
}

Vec3 Rigidbody::velocity() const { return bullet::fromBt(body_->getLinearVelocity()); }

void Rigidbody::setVelocity(Vec3 v) {
    body_->setLinearVelocity(bullet::toBt(v));
    body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return bullet::fromBt(body_->getAngularVelocity()); }

void Rigidbody::setAngularVelocity(Vec3 w) {
    body_->setAngularVelocity(bullet::toBt(w));
    body_->activate(true);
}

bool Rigidbody::acceptsForces() const { return !isKinematic; }

void Rigidbody::addLinear(Vec3 amount, ForceMode mode) {
    if (!acceptsForces()) return;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += amount; break;
        case ForceMode::Acceleration: pendingAcceleration_ += amount; break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // Settings reach Bullet only at the next step, so the mass is taken from the field.
            float m = std::max(mass, std::numeric_limits<float>::min());
            Vec3 dv = scale(mode == ForceMode::Impulse ? amount / m : amount, linearFactor(constraints));
            setVelocity(velocity() + dv);
            break;
        }
    }
    body_->activate(true);
}

void Rigidbody::applyForce(Vec3 force, ForceMode mode) { addLinear(force, mode); }

void Rigidbody::applyRelativeForce(Vec3 force, ForceMode mode) { addLinear(transform().rotation() * force, mode); }

void Rigidbody::applyExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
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

bool Rigidbody::isSleeping() const { return !body_->isActive(); }

void Rigidbody::wakeUp() { body_->activate(true); }

std::vector<Collider*> Rigidbody::colliders() const {
    std::vector<Collider*> out;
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

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_link.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace engine {

using bullet::fromBt;
using bullet::toBt;

namespace {

constexpr float kDefaultStep = 0.02f;
// A sphere overlap counts what touches it, give or take this much.
constexpr btScalar kOverlapSlop = 1e-3f;

Vec3 absolute(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Per-second drag as Bullet's damping for one step: the speed left after a
// step is 1 / (1 + drag * step).
btScalar damping(float drag, float step) {
    if (drag <= 0 || step <= 0) return 0;
    return std::clamp(btScalar(1) - std::pow(btScalar(1) + drag * step, btScalar(-1) / step), btScalar(0), btScalar(1));
}

// Whether an object may hold a collider on a layer of the mask.
bool mayHit(const btCollisionObject* o, int mask) {
    switch (o->getUserIndex()) {
        case bullet::kStandaloneCollider:
            return layerInMask(static_cast<const Collider*>(o->getUserPointer())->gameObject().layer(), mask);
        case bullet::kBody: {
            const btCollisionShape* shape = o->getCollisionShape();
            if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
                auto* c = static_cast<const Collider*>(shape->getUserPointer());
                return c && layerInMask(c->gameObject().layer(), mask);
            }
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                auto* c = static_cast<const Collider*>(compound->getChildShape(i)->getUserPointer());
                if (c && layerInMask(c->gameObject().layer(), mask)) return true;
            }
            return false;
        }
        default: return false;
    }
}

Collider* colliderOf(const btCollisionWorld::LocalRayResult& r) {
    const auto* info = r.m_localShapeInfo;
    return bullet::colliderOf(r.m_collisionObject, info ? info->m_shapePart : -1, info ? info->m_triangleIndex : -1);
}

Vec3 hitNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return fromBt(n).normalized();
}

struct NearestRay : btCollisionWorld::RayResultCallback {
    int mask;
    Collider* collider = nullptr;
    Vec3 normal;
    explicit NearestRay(int m) : mask(m) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return mayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        Collider* c = colliderOf(r);
        if (!c || !layerInMask(c->gameObject().layer(), mask)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = hitNormal(r, normalInWorldSpace);
        return r.m_hitFraction;
    }
};

struct AllRays : btCollisionWorld::RayResultCallback {
    struct Found {
        btScalar fraction;
        Collider* collider;
        Vec3 normal;
    };
    int mask;
    std::vector<Found> found;
    explicit AllRays(int m) : mask(m) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return mayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = colliderOf(r);
        if (c && layerInMask(c->gameObject().layer(), mask)) {
            found.push_back({r.m_hitFraction, c, hitNormal(r, normalInWorldSpace)});
            m_collisionObject = r.m_collisionObject;
        }
        return m_closestHitFraction;
    }
};

struct SphereOverlap : btCollisionWorld::ContactResultCallback {
    int mask;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    SphereOverlap(int m, const btCollisionObject* p) : mask(m), probe(p) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return mayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        if (cp.getDistance() > kOverlapSlop) return 0;
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        // Bullet hands over the wrapper of the very child shape that touched.
        Collider* c = nullptr;
        for (const btCollisionObjectWrapper* w = other; w && !c; w = w->m_parent)
            c = static_cast<Collider*>(w->getCollisionShape()->getUserPointer());
        if (!c)
            c = bullet::colliderOf(other->getCollisionObject(), probeFirst ? part1 : part0, probeFirst ? index1 : index0);
        if (c && layerInMask(c->gameObject().layer(), mask)) found.push_back(c);
        return 0;
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;  // parents before children while `ordered`
    bool structureDirty = false;
    bool ordered = true;
    unsigned long long syncedChanges = ~0ull;
    float step = kDefaultStep;
    ContactTracker contacts;

    Impl() {
        world.setGravity(btVector3(0, btScalar(-9.81), 0));
        // Static colliders move only when code moves them, and their bounds are updated then.
        world.setForceUpdateAllAabbs(false);
    }

    Rigidbody* owningBody(const Collider& c) const;
    void resolveOwners();
    void place(Collider& c, Rigidbody* body);
    void unplace(Collider& c);
    bool rebuildShape(Collider& c);
    void updateCollider(Collider& c, bool full);
    void poseStandalone(Collider& c);
    void rebuildCompound(Rigidbody& rb);
    void addToBullet(Rigidbody& rb);
    void removeFromBullet(Rigidbody& rb);
    void wakeTouching(const btCollisionObject* leaving);
    void detachBody(Rigidbody& rb);
    void dropShape(Rigidbody& rb);
    void applySettings(Rigidbody& rb);
    void teleport(Rigidbody& rb);
    void orderBodies();
    void applyPendingForces();
    void writeBack();
};

// --- membership ------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (Rigidbody* rb : impl_->bodies) {
        impl_->detachBody(*rb);
        rb->physics_ = nullptr;
    }
    for (Collider* c : impl_->colliders) {
        impl_->unplace(*c);
        c->physics_ = nullptr;
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(Vec3 g) { impl_->world.setGravity(toBt(g)); }

void PhysicsWorld::add(Collider& c) {
    if (c.physics_) return;
    c.physics_ = this;
    c.placed_ = false;
    c.body_ = nullptr;
    c.poseVersion_ = ~0ull;
    impl_->colliders.push_back(&c);
    impl_->structureDirty = true;
}

void PhysicsWorld::remove(Collider& c) {
    if (c.physics_ != this) return;
    Rigidbody* body = c.body_;
    impl_->unplace(c);
    // The body must not keep pointing at the shape that goes now; it is built
    // again at the next sync. Nothing here may look at transforms: this also
    // runs while a scene is torn down.
    if (body) {
        impl_->dropShape(*body);
        impl_->structureDirty = true;
    }
    std::erase(impl_->colliders, &c);
    impl_->contacts.forget(&c);
    c.physics_ = nullptr;
    c.shape_.reset();
    c.built_ = false;
}

void PhysicsWorld::add(Rigidbody& rb) {
    if (rb.physics_) return;
    rb.physics_ = this;
    rb.applied_ = {};
    rb.poseVersion_ = ~0ull;
    rb.shapeDirty_ = true;
    impl_->bodies.push_back(&rb);
    impl_->structureDirty = true;
    impl_->ordered = false;
}

void PhysicsWorld::remove(Rigidbody& rb) {
    if (rb.physics_ != this) return;
    for (Collider* c : rb.parts_) impl_->contacts.forget(c);
    impl_->detachBody(rb);
    std::erase(impl_->bodies, &rb);
    rb.physics_ = nullptr;
    // Its colliders now belong to a body further up, or stand alone.
    impl_->structureDirty = true;
}

void PhysicsWorld::Impl::detachBody(Rigidbody& rb) {
    for (Collider* c : rb.parts_) {
        c->body_ = nullptr;
        c->placed_ = false;
    }
    rb.parts_.clear();
    dropShape(rb);
}

void PhysicsWorld::Impl::dropShape(Rigidbody& rb) {
    removeFromBullet(rb);
    rb.body_->setCollisionShape(&bullet::emptyShape());
    rb.compound_.reset();
    rb.shapeDirty_ = true;
}

Rigidbody* PhysicsWorld::Impl::owningBody(const Collider& c) const {
    if (c.isTrigger) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->physics_) return rb;
    return nullptr;
}

void PhysicsWorld::Impl::resolveOwners() {
    structureDirty = false;
    for (Collider* c : colliders) {
        Rigidbody* want = owningBody(*c);
        bool triggerChanged = c->placedTrigger_ != c->isTrigger;
        c->placedParent_ = c->transform().parent();
        c->placedTrigger_ = c->isTrigger;
        if (c->placed_ && c->body_ == want && !triggerChanged) continue;
        if (c->body_) c->body_->shapeDirty_ = true;
        unplace(*c);
        place(*c, want);
    }
    ordered = false;
}

void PhysicsWorld::Impl::place(Collider& c, Rigidbody* body) {
    c.poseVersion_ = ~0ull;
    if (body) {
        body->parts_.push_back(&c);
        body->shapeDirty_ = true;
        c.body_ = body;
        c.placed_ = true;
        return;
    }
    if (!c.built_) rebuildShape(c);
    if (!c.shape_) return;
    if (!c.object_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setUserPointer(&c);
        c.object_->setUserIndex(bullet::kStandaloneCollider);
    }
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object_->setCollisionFlags(flags);
    c.object_->setCollisionShape(c.shape_.get());
    poseStandalone(c);
    // A trigger is found by queries (their callbacks choose for themselves) and
    // pairs with nothing: Bullet would only work out contacts we never report.
    if (c.isTrigger) world.addCollisionObject(c.object_.get(), btBroadphaseProxy::SensorTrigger, 0);
    else world.addCollisionObject(c.object_.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    c.placed_ = true;
}

void PhysicsWorld::Impl::unplace(Collider& c) {
    if (Rigidbody* body = c.body_) {
        std::erase(body->parts_, &c);
        body->shapeDirty_ = true;
    } else if (c.placed_ && c.object_) {
        wakeTouching(c.object_.get());
        world.removeCollisionObject(c.object_.get());
    }
    c.body_ = nullptr;
    c.placed_ = false;
}

// --- shapes and poses ------------------------------------------------------

bool PhysicsWorld::Impl::rebuildShape(Collider& c) {
    Vec3 scale = absolute(c.transform().lossyScale());
    c.built_ = true;
    c.builtKey_ = c.shapeKey();
    c.builtScale_ = scale;
    c.shape_ = c.buildShape(scale);
    if (c.shape_) c.shape_->setUserPointer(&c);
    return c.shape_ != nullptr;
}

void PhysicsWorld::Impl::poseStandalone(Collider& c) {
    c.object_->setWorldTransform(toBt(c.worldCenter(), c.transform().rotation()));
    c.poseVersion_ = c.transform().version();
}

void PhysicsWorld::Impl::updateCollider(Collider& c, bool full) {
    if (!c.physics_) return;
    Rigidbody* body = c.body_;
    // A part of a body moves with it; only a move relative to the body counts.
    unsigned long long version = c.transform().version() - (body ? body->transform().version() : 0);
    if (!full && version == c.poseVersion_ && c.placed_) return;

    if (!c.built_ || c.shapeKey() != c.builtKey_ || absolute(c.transform().lossyScale()) != c.builtScale_) {
        if (body) {
            removeFromBullet(*body);  // Bullet lets go of the old shape first
            rebuildShape(c);
            body->shapeDirty_ = true;
        } else {
            unplace(c);
            rebuildShape(c);
            place(c, nullptr);
        }
        return;
    }
    if (version == c.poseVersion_) return;
    if (body) {
        body->shapeDirty_ = true;  // the child's place in the compound changed
    } else if (c.placed_) {
        poseStandalone(c);
        world.updateSingleAabb(c.object_.get());
    }
}

void PhysicsWorld::Impl::rebuildCompound(Rigidbody& rb) {
    removeFromBullet(rb);
    auto compound = std::make_unique<btCompoundShape>();
    Vec3 origin = rb.transform().position();
    Quat toLocal = rb.transform().rotation().inverse();
    for (Collider* c : rb.parts_) {
        if (!c->built_) rebuildShape(*c);
        if (!c->shape_) continue;
        Vec3 at = toLocal * (c->worldCenter() - origin);
        Quat turn = toLocal * c->transform().rotation();
        compound->addChildShape(toBt(at, turn.normalized()), c->shape_.get());
        c->poseVersion_ = c->transform().version() - rb.transform().version();
    }
    const btCollisionShape* shape = &bullet::emptyShape();
    Collider* only = rb.parts_.size() == 1 && compound->getNumChildShapes() == 1 ? rb.parts_[0] : nullptr;
    if (only && &only->gameObject() == &rb.gameObject() && (only->worldCenter() - origin).sqrMagnitude() < 1e-12f) {
        shape = only->shape_.get();  // one collider at the body's origin needs no compound around it
    } else if (compound->getNumChildShapes() > 0) {
        shape = compound.get();
    }
    rb.body_->setCollisionShape(const_cast<btCollisionShape*>(shape));
    rb.compound_ = std::move(compound);
    rb.shapeDirty_ = false;
    rb.applied_ = {};  // the mass spreads over a new shape
    applySettings(rb);
    addToBullet(rb);
}

void PhysicsWorld::Impl::addToBullet(Rigidbody& rb) {
    if (rb.inBullet_) return;
    bool hasShape = rb.body_->getCollisionShape() != &bullet::emptyShape();
    if (!hasShape) {
        world.addRigidBody(rb.body_.get(), 0, 0);  // moves, touches nothing
    } else if (rb.isKinematic) {
        world.addRigidBody(rb.body_.get(), btBroadphaseProxy::KinematicFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    } else {
        world.addRigidBody(rb.body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    rb.inBullet_ = true;
}

void PhysicsWorld::Impl::removeFromBullet(Rigidbody& rb) {
    if (rb.inBullet_) {
        wakeTouching(rb.body_.get());
        world.removeRigidBody(rb.body_.get());
    }
    rb.inBullet_ = false;
}

void PhysicsWorld::Impl::wakeTouching(const btCollisionObject* leaving) {
    // What rested on an object that leaves must not hang in the air asleep.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        if (m->getBody0() == leaving) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
        if (m->getBody1() == leaving) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
    }
}

void PhysicsWorld::Impl::applySettings(Rigidbody& rb) {
    Rigidbody::Applied want{std::max(rb.mass, 1e-7f), rb.drag,         rb.angularDrag,
                            step,                     rb.useGravity,   rb.isKinematic, rb.constraints};
    if (want == rb.applied_) return;
    btRigidBody& body = *rb.body_;
    bool refilter = rb.inBullet_ && want.isKinematic != rb.applied_.isKinematic;
    if (refilter) removeFromBullet(rb);

    if (want.isKinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = body.getCollisionShape();
        if (shape != &bullet::emptyShape()) shape->calculateLocalInertia(want.mass, inertia);
        else inertia.setValue(want.mass * btScalar(0.1), want.mass * btScalar(0.1), want.mass * btScalar(0.1));
        body.setMassProps(want.mass, inertia);
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
    body.setDamping(damping(want.drag, want.step), damping(want.angularDrag, want.step));

    if (want.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }

    using namespace RigidbodyConstraints;
    int k = want.constraints;
    btVector3 linear(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1);
    btVector3 angular(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1);
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);

    body.activate(true);
    rb.applied_ = want;
    if (refilter) addToBullet(rb);
}

void PhysicsWorld::Impl::teleport(Rigidbody& rb) {
    btTransform t = toBt(rb.transform().position(), rb.transform().rotation());
    rb.body_->setWorldTransform(t);
    rb.body_->setInterpolationWorldTransform(t);
    if (rb.inBullet_) world.updateSingleAabb(rb.body_.get());
    rb.poseVersion_ = rb.transform().version();
}

void PhysicsWorld::Impl::orderBodies() {
    auto depth = [](const Rigidbody* rb) {
        int d = 0;
        for (const Transform* t = rb->transform().parent(); t; t = t->parent()) ++d;
        return d;
    };
    std::stable_sort(bodies.begin(), bodies.end(), [&](Rigidbody* a, Rigidbody* b) { return depth(a) < depth(b); });
    ordered = true;
}

void PhysicsWorld::sync(bool full) {
    Impl& m = *impl_;
    for (Collider* c : m.colliders)
        if (c->isTrigger != c->placedTrigger_ || c->transform().parent() != c->placedParent_) m.structureDirty = true;
    if (m.structureDirty) m.resolveOwners();
    if (!m.ordered) m.orderBodies();

    for (Rigidbody* rb : m.bodies) {
        if (full) m.applySettings(*rb);
        if (rb->transform().version() != rb->poseVersion_) {
            m.teleport(*rb);
            rb->body_->activate(true);
        }
    }
    for (Collider* c : m.colliders) m.updateCollider(*c, full);
    for (Rigidbody* rb : m.bodies)
        if (rb->shapeDirty_) m.rebuildCompound(*rb);
        else if (!rb->inBullet_) m.addToBullet(*rb);
    m.syncedChanges = Transform::changeCount();
}

void PhysicsWorld::syncTransforms() { sync(false); }

// --- stepping --------------------------------------------------------------

void PhysicsWorld::Impl::applyPendingForces() {
    for (Rigidbody* rb : bodies) {
        if (rb->pendingForce_ == Vec3::zero() && rb->pendingAcceleration_ == Vec3::zero()) continue;
        if (!rb->isKinematic) {
            rb->body_->applyCentralForce(toBt(rb->pendingForce_ + rb->pendingAcceleration_ * rb->applied_.mass));
            rb->body_->activate(true);
        }
        rb->pendingForce_ = rb->pendingAcceleration_ = Vec3::zero();
    }
}

void PhysicsWorld::Impl::writeBack() {
    // Parents first, so a child lands where its body is after its parent moved.
    for (Rigidbody* rb : bodies) {
        if (!rb->inBullet_ || rb->isKinematic) continue;
        Transform& tr = rb->transform();
        // Asleep and not moved since: Bullet left it where the transform is.
        if (!rb->body_->isActive() && tr.version() == rb->poseVersion_) continue;
        const btTransform& t = rb->body_->getWorldTransform();
        Vec3 p = fromBt(t.getOrigin());
        Quat q = fromBt(t.getRotation());
        if (p == tr.position() && std::fabs(dot(q, tr.rotation())) > 1 - 1e-7f) {
            rb->poseVersion_ = tr.version();
            continue;
        }
        tr.setPositionAndRotation(p, q);
        rb->poseVersion_ = tr.version();
    }
}

void PhysicsWorld::fixedStep(World&, float dt) {
    Impl& m = *impl_;
    m.step = dt;
    sync(true);
    m.applyPendingForces();
    for (Rigidbody* rb : m.bodies) rb->stepStartVelocity_ = rb->velocity();
    m.world.stepSimulation(dt, 0, dt);
    m.writeBack();

    // Handed to the scene, which delivers them once every system has stepped.
    for (auto& pair : m.contacts.update(m.dispatcher)) {
        auto& a = static_cast<Collider&>(*pair.a);
        auto& b = static_cast<Collider&>(*pair.b);
        std::vector<ContactPoint> flipped = pair.contacts;
        for (auto& p : flipped) p.normal = -p.normal;
        queueCollision(a, b, pair.contacts);
        queueCollision(b, a, std::move(flipped));
    }
}

// `self`'s object hears of it first, then the object of its body when that is another.
void PhysicsWorld::queueCollision(Collider& self, Collider& other, std::vector<ContactPoint> contacts) {
    Rigidbody* otherBody = other.attachedRigidbody();
    Rigidbody* selfBody = self.attachedRigidbody();
    Collision collision;
    collision.gameObject = otherBody ? &otherBody->gameObject() : &other.gameObject();
    collision.collider = &other;
    collision.contacts = std::move(contacts);
    // How fast the other side came at this one.
    collision.relativeVelocity = (otherBody ? otherBody->stepStartVelocity_ : Vec3::zero()) -
                                 (selfBody ? selfBody->stepStartVelocity_ : Vec3::zero());
    Scene& scene = world_.scene();
    if (selfBody && &selfBody->gameObject() != &self.gameObject()) {
        scene.queueCollision(self.gameObject(), collision);
        scene.queueCollision(selfBody->gameObject(), std::move(collision));
    } else {
        scene.queueCollision(self.gameObject(), std::move(collision));
    }
}

// --- queries ---------------------------------------------------------------

void PhysicsWorld::syncForQuery() {
    if (!impl_->structureDirty && Transform::changeCount() == impl_->syncedChanges) return;
    sync(false);
}

float PhysicsWorld::rayLength(Vec3 origin, float maxDistance) const {
    // Bullet needs an end point: an unlimited ray ends past the world's bounds,
    // one further than the farthest corner of them.
    btVector3 lo, hi;
    impl_->broadphase.getBroadphaseAabb(lo, hi);
    auto farther = [](float o, btScalar l, btScalar h) { return std::max(std::fabs(float(l) - o), std::fabs(float(h) - o)); };
    Vec3 far{farther(origin.x, lo.x(), hi.x()), farther(origin.y, lo.y(), hi.y()), farther(origin.z, lo.z(), hi.z())};
    return std::min(maxDistance, far.magnitude() + 1);
}

bool PhysicsWorld::castRay(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance, int layerMask) {
    Vec3 dir = direction.normalized();
    if (dir == Vec3::zero() || !(maxDistance > 0)) return false;
    syncForQuery();
    if (impl_->world.getNumCollisionObjects() == 0) return false;
    float length = rayLength(origin, maxDistance);
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    NearestRay ray(layerMask);
    impl_->world.rayTest(from, to, ray);
    if (!ray.collider) return false;
    hit.collider = ray.collider;
    hit.rigidbody = ray.collider->attachedRigidbody();
    hit.distance = float(ray.m_closestHitFraction) * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = ray.normal;
    return true;
}

bool PhysicsWorld::castRay(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    RayHit ignored;
    return castRay(origin, direction, ignored, maxDistance, layerMask);
}

std::vector<RayHit> PhysicsWorld::castRayAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    Vec3 dir = direction.normalized();
    if (dir == Vec3::zero() || !(maxDistance > 0)) return {};
    syncForQuery();
    if (impl_->world.getNumCollisionObjects() == 0) return {};
    float length = rayLength(origin, maxDistance);
    AllRays rays(layerMask);
    impl_->world.rayTest(toBt(origin), toBt(origin + dir * length), rays);
    std::sort(rays.found.begin(), rays.found.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    std::vector<RayHit> out;
    out.reserve(rays.found.size());
    for (auto& f : rays.found) {
        RayHit h;
        h.collider = f.collider;
        h.rigidbody = f.collider->attachedRigidbody();
        h.distance = float(f.fraction) * length;
        h.point = origin + dir * h.distance;
        h.normal = f.normal;
        out.push_back(h);
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, int layerMask) {
    syncForQuery();
    btSphereShape sphere(std::max(radius, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    SphereOverlap overlap(layerMask, &probe);
    impl_->world.contactTest(&probe, overlap);

    std::vector<Component*> found(overlap.found.begin(), overlap.found.end());
    world_.scene().sortInSceneOrder(found);
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(static_cast<Collider*>(c));
    return out;
}

GameObject& RayHit::gameObject() const { return collider->gameObject(); }
Transform& RayHit::transform() const { return collider->transform(); }

}  // namespace engine

// The physics world: its records of bodies, colliders and ragdolls, how what
// changed reaches Bullet (a sync looks at marked records, and at every pose
// only when some transform moved), the step, and the queries.
// Sections: membership · shapes and poses · stepping · queries
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/bullet_link.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace engine {

using bullet::fromBt;
using bullet::toBt;
using physics::BodyRecord;
using physics::ColliderRecord;
using physics::RagdollRecord;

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
    int kind = o->getUserIndex();
    return (kind == bullet::kStandaloneCollider || kind == bullet::kBody) && (o->getUserIndex2() & mask) != 0;
}

// Whether the collider hit on an object that passed mayHit is on a layer of
// the mask: a standalone collider is its object's only one.
bool hitOnLayer(const btCollisionObject* o, const Collider& c, int mask) {
    return o->getUserIndex() == bullet::kStandaloneCollider || layerInMask(c.gameObject().layer(), mask);
}

// A direction of unit length as it is: rays come mostly with unit directions,
// and normals of convex shapes already are; normalising again moves nothing
// but costs a root and divisions on every cast.
Vec3 unit(Vec3 v) {
    float sq = v.sqrMagnitude();
    return std::fabs(sq - 1) <= 4 * std::numeric_limits<float>::epsilon() ? v : v.normalized();
}

Collider* colliderOf(const btCollisionWorld::LocalRayResult& r) {
    // A collider standing alone is the object's own user pointer.
    if (r.m_collisionObject->getUserIndex() == bullet::kStandaloneCollider)
        return static_cast<Collider*>(r.m_collisionObject->getUserPointer());
    const auto* info = r.m_localShapeInfo;
    return bullet::colliderOf(r.m_collisionObject, info ? info->m_shapePart : -1, info ? info->m_triangleIndex : -1);
}

Vec3 hitNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return unit(fromBt(n));
}

// The body a hit collider moves with, read off the Bullet object it was found
// on: right after a sync a solid collider standing alone belongs to no body
// (it would be part of one), so only a trigger looks for one above it.
Rigidbody* bodyOfHit(const btCollisionObject* o, const Collider& c) {
    if (o->getUserIndex() == bullet::kBody) return static_cast<Rigidbody*>(o->getUserPointer());
    return o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE ? c.attachedRigidbody() : nullptr;
}

struct NearestRay : btCollisionWorld::RayResultCallback {
    int mask;
    Collider* collider = nullptr;
    btVector3 rawNormal;  // as Bullet gave it: turned into world space and normalised once, for the nearest hit
    bool rawInWorldSpace = true;
    explicit NearestRay(int m) : mask(m) {}

    Vec3 normal() const {
        btVector3 n = rawInWorldSpace ? rawNormal : m_collisionObject->getWorldTransform().getBasis() * rawNormal;
        return unit(fromBt(n));
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return mayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        Collider* c = colliderOf(r);
        if (!c || !hitOnLayer(r.m_collisionObject, *c, mask)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        rawNormal = r.m_hitNormalLocal;
        rawInWorldSpace = normalInWorldSpace;
        return r.m_hitFraction;
    }
};

struct AllRays : btCollisionWorld::RayResultCallback {
    struct Found {
        btScalar fraction;
        Collider* collider;
        const btCollisionObject* object;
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
        if (c && hitOnLayer(r.m_collisionObject, *c, mask)) {
            found.push_back({r.m_hitFraction, c, r.m_collisionObject, hitNormal(r, normalInWorldSpace)});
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
    btDefaultCollisionConfiguration config{bullet::poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Every record the world keeps. Bodies in `bodies` are parents before children while `ordered`.
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<RagdollRecord>> ragdolls;
    physics::SharedShapes sharedShapes;
    // What changed since the last sync: marked settings, and bodies whose compound is due.
    std::vector<ColliderRecord*> changedColliders;
    std::vector<BodyRecord*> changedBodies;
    std::vector<BodyRecord*> dueCompounds;
    std::vector<BodyRecord*> forced;  // bodies with forces for the next step
    bool structureDirty = false;
    bool ordered = true;
    bool carriersDirty = true;  // a collider was placed or taken out alone, or owners changed
    bool membershipChanged = true;  // a record came or went since the last sync
    bool vacated = false;  // a record left an empty slot in its list
    unsigned long long syncedChanges = ~0ull;
    float step = kDefaultStep;
    ContactTracker contacts;
    // The broadphase's bounds, as rays last read them.
    bool boundsKnown = false;
    btVector3 boundsLo, boundsHi;
    uint64_t syncedLayers = ~uint64_t(0);

    Impl() {
        world.setGravity(btVector3(0, btScalar(-9.81), 0));
        // Static colliders move only when code moves them, and their bounds are updated then.
        world.setForceUpdateAllAabbs(false);
    }

    BodyRecord* owningBody(const Collider& c) const;
    void resolveOwners();
    void markCarriers();
    void place(ColliderRecord& c, BodyRecord* body);
    void unplace(ColliderRecord& c);
    bool rebuildShape(ColliderRecord& c);
    void updateCollider(ColliderRecord& c, bool moved);
    void poseStandalone(ColliderRecord& c);
    void compoundDue(BodyRecord& rb);
    void rebuildCompound(BodyRecord& rb);
    void addToBullet(BodyRecord& rb);
    void removeFromBullet(BodyRecord& rb);
    void wakeTouching(const btCollisionObject* leaving);
    void detachBody(BodyRecord& rb);
    void dropShape(BodyRecord& rb);
    void applySettings(BodyRecord& rb);
    void relayer(BodyRecord& rb);
    void relayerAll();
    void teleport(BodyRecord& rb, bool beforeStep);
    void orderBodies();
    void sweepVacated();
    void applyPendingForces();
    void writeBack();
};

namespace {
template <class R>
void eraseRecord(std::vector<std::unique_ptr<R>>& records, const R* r) {
    std::erase_if(records, [r](const std::unique_ptr<R>& x) { return x.get() == r; });
}

template <class R>
void addRecord(std::vector<std::unique_ptr<R>>& records, std::unique_ptr<R> r) {
    r->slot = records.size();
    records.push_back(std::move(r));
}

// A collider or body leaves an empty slot, swept out (keeping the order) before
// the lists are next walked: a scene torn down removes thousands, and a search
// for each would be quadratic.
template <class R>
void vacate(std::vector<std::unique_ptr<R>>& records, const R* r) {
    records[r->slot].reset();
}

template <class R>
void sweep(std::vector<std::unique_ptr<R>>& records) {
    std::erase(records, nullptr);
    for (size_t i = 0; i < records.size(); ++i) records[i]->slot = i;
}
}  // namespace

void PhysicsWorld::Impl::sweepVacated() {
    if (!vacated) return;
    vacated = false;
    sweep(colliders);
    sweep(bodies);
}

// --- membership ------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    Impl& m = *impl_;
    m.sweepVacated();
    for (auto& rb : m.bodies) {
        m.detachBody(*rb);
        rb->rigidbody->handle_.world_ = nullptr;
        rb->rigidbody->handle_.body_ = nullptr;
    }
    for (auto& c : m.colliders) {
        m.unplace(*c);
        c->collider->handle_.world_ = nullptr;
        c->collider->handle_.collider_ = nullptr;
    }
    for (auto& r : m.ragdolls) {
        for (auto& j : r->joints) m.world.removeConstraint(j.get());
        for (auto& b : r->bodies) m.world.removeRigidBody(b.get());
        r->owner->world_ = nullptr;
        r->owner->ragdoll_ = nullptr;
    }
}

void PhysicsHandle::changed() {
    if (world_) world_->settingsChanged(*this);
}

void PhysicsWorld::settingsChanged(PhysicsHandle& handle) {
    Impl& m = *impl_;
    if (ColliderRecord* c = handle.collider_; c && !c->queued) {
        c->queued = true;
        m.changedColliders.push_back(c);
    }
    if (BodyRecord* b = handle.body_; b && b->enabled && !b->queued) {
        b->queued = true;
        m.changedBodies.push_back(b);
    }
}

void PhysicsWorld::queueForces(BodyRecord& body) {
    if (body.forced) return;
    body.forced = true;
    impl_->forced.push_back(&body);
}

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(Vec3 g) { impl_->world.setGravity(toBt(g)); }

void PhysicsWorld::add(Collider& c) {
    if (c.handle_.world_) return;
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &c;
    c.handle_.world_ = this;
    c.handle_.collider_ = record.get();
    addRecord(impl_->colliders, std::move(record));
    impl_->structureDirty = true;
    impl_->membershipChanged = true;
}

void PhysicsWorld::remove(Collider& c) {
    if (c.handle_.world_ != this) return;
    Impl& m = *impl_;
    ColliderRecord* record = c.handle_.collider_;
    BodyRecord* body = record->body;
    m.unplace(*record);
    // The body must not keep pointing at the shape that goes now; it is built
    // again at the next sync. Nothing here may look at transforms or call the
    // collider: this also runs while a scene is torn down, and from its destructor.
    if (body) {
        m.dropShape(*body);
        m.structureDirty = true;
    }
    std::erase(m.changedColliders, record);
    m.contacts.forget(&c);
    c.handle_.world_ = nullptr;
    c.handle_.collider_ = nullptr;
    vacate(m.colliders, record);
    m.vacated = true;
    m.membershipChanged = true;
}

BodyRecord& PhysicsWorld::recordOf(Rigidbody& rb) {
    if (rb.handle_.body_) return *rb.handle_.body_;
    auto record = std::make_unique<BodyRecord>();
    record->rigidbody = &rb;
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &bullet::emptyShape(), btVector3(1, 1, 1));
    record->body = std::make_unique<btRigidBody>(info);
    record->body->setUserPointer(&rb);
    record->body->setUserIndex(bullet::kBody);
    rb.handle_.world_ = this;
    rb.handle_.body_ = record.get();
    addRecord(impl_->bodies, std::move(record));
    impl_->ordered = false;
    return *rb.handle_.body_;
}

void PhysicsWorld::add(Rigidbody& rb) {
    BodyRecord& record = recordOf(rb);
    if (record.enabled) return;
    record.enabled = true;
    record.poseVersion = physics::kNeverPosed;
    impl_->compoundDue(record);  // which applies the settings too
    // Forces given while it was away are waiting for its first step back.
    if (record.pendingForce != Vec3::zero() || record.pendingAcceleration != Vec3::zero()) queueForces(record);
    impl_->structureDirty = true;
    impl_->ordered = false;
    impl_->membershipChanged = true;
}

void PhysicsWorld::remove(Rigidbody& rb) {
    BodyRecord* record = rb.handle_.body_;
    if (!record || !record->enabled) return;
    Impl& m = *impl_;
    for (ColliderRecord* c : record->parts) m.contacts.forget(c->collider);
    m.detachBody(*record);
    record->enabled = false;
    // Its colliders now belong to a body further up, or stand alone.
    m.structureDirty = true;
    m.membershipChanged = true;
}

void PhysicsWorld::release(Rigidbody& rb) {
    remove(rb);
    BodyRecord* record = rb.handle_.body_;
    if (!record) return;
    Impl& m = *impl_;
    std::erase(m.changedBodies, record);
    std::erase(m.dueCompounds, record);
    std::erase(m.forced, record);
    rb.handle_.world_ = nullptr;
    rb.handle_.body_ = nullptr;
    vacate(m.bodies, record);
    m.vacated = true;
}

void PhysicsWorld::addRagdoll(PhysicsHandle& handle, std::unique_ptr<RagdollRecord> parts, int group, int mask) {
    removeRagdoll(handle);
    for (auto& b : parts->bodies) impl_->world.addRigidBody(b.get(), group, mask);
    for (auto& j : parts->joints) impl_->world.addConstraint(j.get(), true);
    parts->owner = &handle;
    handle.world_ = this;
    handle.ragdoll_ = parts.get();
    impl_->ragdolls.push_back(std::move(parts));
    impl_->boundsKnown = false;
}

void PhysicsWorld::removeRagdoll(PhysicsHandle& handle) {
    RagdollRecord* r = handle.ragdoll_;
    if (!r || handle.world_ != this) return;
    for (auto& j : r->joints) impl_->world.removeConstraint(j.get());
    for (auto& b : r->bodies) impl_->world.removeRigidBody(b.get());
    handle.world_ = nullptr;
    handle.ragdoll_ = nullptr;
    eraseRecord(impl_->ragdolls, r);
    impl_->boundsKnown = false;
}

void PhysicsWorld::Impl::detachBody(BodyRecord& rb) {
    for (ColliderRecord* c : rb.parts) {
        c->body = nullptr;
        c->placed = false;
    }
    rb.parts.clear();
    dropShape(rb);
}

void PhysicsWorld::Impl::dropShape(BodyRecord& rb) {
    removeFromBullet(rb);
    rb.body->setCollisionShape(&bullet::emptyShape());
    rb.compound.reset();
    compoundDue(rb);
}

void PhysicsWorld::Impl::compoundDue(BodyRecord& rb) {
    rb.shapeDirty = true;
    if (rb.due) return;
    rb.due = true;
    dueCompounds.push_back(&rb);
}

BodyRecord* PhysicsWorld::Impl::owningBody(const Collider& c) const {
    if (c.isTrigger) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->handle_.body_ && rb->handle_.body_->enabled)
            return rb->handle_.body_;
    return nullptr;
}

void PhysicsWorld::Impl::resolveOwners() {
    structureDirty = false;
    for (auto& record : colliders) {
        ColliderRecord& c = *record;
        BodyRecord* want = owningBody(*c.collider);
        bool triggerChanged = c.placedTrigger != c.collider->isTrigger;
        c.placedParent = c.collider->transform().parent();
        c.placedTrigger = c.collider->isTrigger;
        if (c.placed && c.body == want && !triggerChanged) continue;
        if (c.body) compoundDue(*c.body);
        unplace(c);
        place(c, want);
    }
    ordered = false;
    carriersDirty = true;
}

// Which bodies move something else when they move: a body written back
// without that leaves the world in step with the transforms.
void PhysicsWorld::Impl::markCarriers() {
    auto bodyAt = [](const Transform& t) -> BodyRecord* {
        auto* rb = t.gameObject().getComponent<Rigidbody>();
        BodyRecord* r = rb ? rb->handle_.body() : nullptr;
        return r && r->enabled ? r : nullptr;
    };
    carriersDirty = false;
    for (auto& rb : bodies) rb->carriesOthers = false;
    for (auto& c : colliders)
        if (c->placed && !c->body)
            for (const Transform* t = &c->collider->transform(); t; t = t->parent())
                if (BodyRecord* r = bodyAt(*t)) r->carriesOthers = true;
    for (auto& rb : bodies)
        if (rb->enabled)
            for (const Transform* t = rb->rigidbody->transform().parent(); t; t = t->parent())
                if (BodyRecord* r = bodyAt(*t)) r->carriesOthers = true;
}

void PhysicsWorld::Impl::place(ColliderRecord& c, BodyRecord* body) {
    c.poseVersion = physics::kNeverPosed;
    if (body) {
        if (c.sharedShape) c.built = false;  // the body builds it a shape of its own
        body->parts.push_back(&c);
        compoundDue(*body);
        c.body = body;
        c.placed = true;
        return;
    }
    if (!c.built) rebuildShape(c);
    if (!c.shape) return;
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(c.collider);
        c.object->setUserIndex(bullet::kStandaloneCollider);
    }
    bool trigger = c.collider->isTrigger;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserIndex2(bullet::layerBit(c.collider->gameObject().layer()));
    poseStandalone(c);
    // A trigger is found by queries (their callbacks choose for themselves) and
    // pairs with nothing: Bullet would only work out contacts we never report.
    if (trigger) world.addCollisionObject(c.object.get(), btBroadphaseProxy::SensorTrigger, 0);
    else world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    c.placed = true;
    carriersDirty = true;
}

void PhysicsWorld::Impl::unplace(ColliderRecord& c) {
    if (BodyRecord* body = c.body) {
        std::erase(body->parts, &c);
        compoundDue(*body);
    } else if (c.placed && c.object) {
        wakeTouching(c.object.get());
        world.removeCollisionObject(c.object.get());
        carriersDirty = true;
    }
    c.body = nullptr;
    c.placed = false;
}

// --- shapes and poses ------------------------------------------------------

std::shared_ptr<btCollisionShape> physics::SharedShapes::share(std::unique_ptr<btCollisionShape> shape) {
    int type = shape->getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE)
        return std::shared_ptr<btCollisionShape>(std::move(shape));
    btVector3 d = static_cast<const btConvexInternalShape&>(*shape).getImplicitShapeDimensions();
    int upAxis = type == CAPSULE_SHAPE_PROXYTYPE ? static_cast<const btCapsuleShape&>(*shape).getUpAxis() : 0;
    Key key{type, upAxis, d.x(), d.y(), d.z(), shape->getMargin()};
    // Sizes that are not numbers have no order to be found by.
    if (!std::isfinite(key.x + key.y + key.z + key.margin)) return std::shared_ptr<btCollisionShape>(std::move(shape));
    if (shapes_.size() >= sweepAt_) {
        std::erase_if(shapes_, [](const auto& entry) { return entry.second.expired(); });
        sweepAt_ = std::max<size_t>(64, 2 * shapes_.size());
    }
    std::weak_ptr<btCollisionShape>& slot = shapes_[key];
    if (auto alike = slot.lock()) return alike;
    std::shared_ptr<btCollisionShape> made(std::move(shape));
    made->setUserPointer(nullptr);
    slot = made;
    return made;
}

bool PhysicsWorld::Impl::rebuildShape(ColliderRecord& c) {
    Vec3 scale = absolute(c.collider->transform().lossyScale());
    BuiltShape built = c.collider->buildShape(scale);
    c.built = true;
    c.builtScale = scale;
    // A part of a body has a shape of its own, which tells which collider of the body was met.
    c.sharedShape = built.shape && !c.body;
    if (c.sharedShape) {
        c.shape = sharedShapes.share(std::move(built.shape));
    } else {
        c.shape = std::move(built.shape);
        if (c.shape) c.shape->setUserPointer(c.collider);
    }
    c.shapeData = std::move(built.data);
    return c.shape != nullptr;
}

void PhysicsWorld::Impl::poseStandalone(ColliderRecord& c) {
    const Transform& t = c.collider->transform();
    c.object->setWorldTransform(toBt(c.collider->worldCenter(), t.rotation()));
    c.poseVersion = t.version();
}

// `moved`: the collider's transform may have changed since the last sync.
void PhysicsWorld::Impl::updateCollider(ColliderRecord& c, bool moved) {
    BodyRecord* body = c.body;
    const Transform& t = c.collider->transform();
    // A part of a body moves with it; only a move relative to the body counts.
    unsigned long long version = moved ? t.version() - (body ? body->rigidbody->transform().version() : 0) : c.poseVersion;
    if (c.built && version == c.poseVersion && c.placed) return;

    if (!c.built || absolute(t.lossyScale()) != c.builtScale) {
        if (body) {
            removeFromBullet(*body);  // Bullet lets go of the old shape first
            rebuildShape(c);
            compoundDue(*body);
        } else {
            unplace(c);
            rebuildShape(c);
            place(c, nullptr);
        }
        return;
    }
    if (version == c.poseVersion) return;
    if (body) {
        compoundDue(*body);  // the child's place in the compound changed
    } else if (c.placed) {
        poseStandalone(c);
        world.updateSingleAabb(c.object.get());
    }
}

void PhysicsWorld::Impl::rebuildCompound(BodyRecord& rb) {
    removeFromBullet(rb);
    const Transform& bodyTransform = rb.rigidbody->transform();
    Vec3 origin = bodyTransform.position();
    Quat toLocal = bodyTransform.rotation().inverse();
    const btCollisionShape* shape = &bullet::emptyShape();
    ColliderRecord* only = nullptr;
    int shaped = 0;
    for (ColliderRecord* c : rb.parts) {
        if (!c->built) rebuildShape(*c);
        if (!c->shape) continue;
        ++shaped;
        only = c;
        c->poseVersion = c->collider->transform().version() - bodyTransform.version();
    }
    // One collider at the body's origin needs no compound around it (most
    // bodies: a crate, an enemy's head); none needs no shape at all.
    if (shaped == 1 && rb.parts.size() == 1 && &only->collider->gameObject() == &rb.rigidbody->gameObject() &&
        (only->collider->worldCenter() - origin).sqrMagnitude() < 1e-12f) {
        shape = only->shape.get();
        rb.compound.reset();
    } else if (shaped > 0) {
        auto compound = std::make_unique<btCompoundShape>();
        for (ColliderRecord* c : rb.parts) {
            if (!c->shape) continue;
            Vec3 at = toLocal * (c->collider->worldCenter() - origin);
            Quat turn = toLocal * c->collider->transform().rotation();
            compound->addChildShape(toBt(at, turn.normalized()), c->shape.get());
        }
        shape = compound.get();
        rb.compound = std::move(compound);
    } else {
        rb.compound.reset();
    }
    rb.body->setCollisionShape(const_cast<btCollisionShape*>(shape));
    relayer(rb);
    rb.shapeDirty = false;
    rb.applied = {};  // the mass spreads over a new shape
    applySettings(rb);
    addToBullet(rb);
}

// The layers a body's colliders are on, for queries to filter by.
void PhysicsWorld::Impl::relayer(BodyRecord& rb) {
    int bits = 0;
    for (const ColliderRecord* c : rb.parts)
        if (c->shape) bits |= bullet::layerBit(c->collider->gameObject().layer());
    rb.body->setUserIndex2(bits);
}

void PhysicsWorld::Impl::relayerAll() {
    for (auto& c : colliders)
        if (c->placed && !c->body && c->object) c->object->setUserIndex2(bullet::layerBit(c->collider->gameObject().layer()));
    for (auto& rb : bodies)
        if (rb->enabled) relayer(*rb);
    syncedLayers = GameObject::layerChanges();
}

void PhysicsWorld::Impl::addToBullet(BodyRecord& rb) {
    if (rb.inBullet) return;
    bool hasShape = rb.body->getCollisionShape() != &bullet::emptyShape();
    if (!hasShape && rb.applied.kinematic) {
        // Moved only by its transform and touching nothing, it has nothing to
        // do in Bullet (an enemy's root, whose trigger stands alone): kept out,
        // it costs the broadphase nothing when it moves every frame.
        return;
    } else if (!hasShape) {
        world.addRigidBody(rb.body.get(), 0, 0);  // falls, touches nothing
    } else if (rb.applied.kinematic) {
        world.addRigidBody(rb.body.get(), btBroadphaseProxy::KinematicFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    } else {
        world.addRigidBody(rb.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    rb.inBullet = true;
}

void PhysicsWorld::Impl::removeFromBullet(BodyRecord& rb) {
    if (rb.inBullet) {
        wakeTouching(rb.body.get());
        world.removeRigidBody(rb.body.get());
    }
    rb.inBullet = false;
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

// The body's settings as Bullet takes them, with the step they are worked out for.
void PhysicsWorld::Impl::applySettings(BodyRecord& rb) {
    const Rigidbody& settings = *rb.rigidbody;
    BodyRecord::Applied want{std::max(settings.mass.value(), 1e-7f), settings.drag, settings.angularDrag, step,
                             settings.useGravity, settings.isKinematic, settings.constraints};
    if (want == rb.applied) return;
    float mass = want.mass;
    bool kinematic = want.kinematic;
    btRigidBody& body = *rb.body;
    // Kinematic or not, a body is filtered differently (and one with no shape
    // may come or go from Bullet): it is put back in afresh.
    bool refilter = kinematic != rb.applied.kinematic && (rb.inBullet || !rb.shapeDirty);
    if (refilter) removeFromBullet(rb);

    if (kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = body.getCollisionShape();
        if (shape != &bullet::emptyShape()) shape->calculateLocalInertia(mass, inertia);
        else inertia.setValue(mass * btScalar(0.1), mass * btScalar(0.1), mass * btScalar(0.1));
        body.setMassProps(mass, inertia);
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
    body.setDamping(damping(want.drag, step), damping(want.angularDrag, step));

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
    // A body that cannot turn spins at zero (an enemy's frozen head and body):
    // there is no gyroscopic torque to work out for it every step.
    const int gyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    bool cannotTurn = (k & FreezeRotationX) && (k & FreezeRotationY) && (k & FreezeRotationZ);
    body.setFlags(cannotTurn ? body.getFlags() & ~gyroscopic : body.getFlags() | gyroscopic);
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);

    body.activate(true);
    rb.applied = want;
    if (refilter) addToBullet(rb);
}

// Puts the body where its transform is and wakes it. Right before a step its
// bounds are left to the step, which works them out again for every body awake.
void PhysicsWorld::Impl::teleport(BodyRecord& rb, bool beforeStep) {
    const Transform& tr = rb.rigidbody->transform();
    btTransform t = toBt(tr.position(), tr.rotation());
    rb.body->setWorldTransform(t);
    rb.body->setInterpolationWorldTransform(t);
    rb.body->activate(true);
    if (rb.inBullet && !(beforeStep && rb.body->isActive())) world.updateSingleAabb(rb.body.get());
    rb.poseVersion = tr.version();
}

void PhysicsWorld::Impl::orderBodies() {
    auto depth = [](const std::unique_ptr<BodyRecord>& rb) {
        int d = 0;
        for (const Transform* t = rb->rigidbody->transform().parent(); t; t = t->parent()) ++d;
        return d;
    };
    std::stable_sort(bodies.begin(), bodies.end(), [&](auto& a, auto& b) { return depth(a) < depth(b); });
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot = i;
    ordered = true;
}

void PhysicsWorld::sync(bool step) {
    Impl& m = *impl_;
    m.sweepVacated();
    bool moved = Transform::changeCount() != m.syncedChanges;
    bool relayered = GameObject::layerChanges() != m.syncedLayers;
    if (!moved && !relayered && !m.membershipChanged && !m.structureDirty && m.changedColliders.empty() &&
        m.dueCompounds.empty() && (!step || m.changedBodies.empty()))
        return;
    m.boundsKnown = false;

    // A collider's setting marks it: its shape is built again, and a trigger
    // that became a solid (or the other way) is placed again.
    for (ColliderRecord* c : m.changedColliders) {
        c->queued = false;
        c->built = false;
        if (c->collider->isTrigger != c->placedTrigger) m.structureDirty = true;
    }
    if (moved || m.membershipChanged)
        for (auto& c : m.colliders)
            if (c->collider->transform().parent() != c->placedParent) m.structureDirty = true;
    if (m.structureDirty) m.resolveOwners();
    if (!m.ordered) m.orderBodies();

    if (step) {
        for (BodyRecord* rb : m.changedBodies) {
            rb->queued = false;
            if (rb->enabled) m.applySettings(*rb);  // one switched off since gets them when it comes back
        }
        m.changedBodies.clear();
    }
    if (moved || m.membershipChanged) {
        for (auto& rb : m.bodies) {
            if (!rb->enabled || rb->rigidbody->transform().version() == rb->poseVersion) continue;
            m.teleport(*rb, step);
        }
        for (auto& c : m.colliders) m.updateCollider(*c, true);
    } else {
        for (ColliderRecord* c : m.changedColliders) m.updateCollider(*c, false);
    }
    m.changedColliders.clear();

    for (size_t i = 0; i < m.dueCompounds.size(); ++i) {
        BodyRecord& rb = *m.dueCompounds[i];
        rb.due = false;
        if (!rb.enabled) rb.shapeDirty = true;
        else if (rb.shapeDirty) m.rebuildCompound(rb);
        else m.addToBullet(rb);
    }
    m.dueCompounds.clear();
    if (relayered) m.relayerAll();
    if (m.carriersDirty) m.markCarriers();
    m.membershipChanged = false;
    m.syncedChanges = Transform::changeCount();
}

void PhysicsWorld::syncTransforms() { sync(false); }

// --- stepping --------------------------------------------------------------

void PhysicsWorld::Impl::applyPendingForces() {
    // Forces too small to count wait (and add up) without waking the body;
    // a body switched off keeps its forces for when it comes back.
    std::erase_if(forced, [](BodyRecord* rb) {
        bool exactlyNone = rb->pendingForce.sqrMagnitude() == 0 && rb->pendingAcceleration.sqrMagnitude() == 0;
        if (!rb->enabled || exactlyNone) {
            rb->forced = false;
            return true;
        }
        if (rb->pendingForce == Vec3::zero() && rb->pendingAcceleration == Vec3::zero()) return false;
        if (!rb->rigidbody->isKinematic) {
            rb->body->applyCentralForce(toBt(rb->pendingForce + rb->pendingAcceleration * rb->applied.mass));
            rb->body->activate(true);
        }
        rb->pendingForce = rb->pendingAcceleration = Vec3::zero();
        rb->forced = false;
        return true;
    });
}

void PhysicsWorld::Impl::writeBack() {
    // Parents first, so a child lands where its body is after its parent moved.
    // A body asleep was left by Bullet where its transform is, unless a body
    // written back before it carried it along.
    bool wrote = false, carried = false;
    bool inStep = Transform::changeCount() == syncedChanges;
    for (auto& record : bodies) {
        BodyRecord& rb = *record;
        if (!rb.inBullet || rb.applied.kinematic) continue;
        bool asleep = !rb.body->isActive();
        if (asleep && !wrote) continue;
        Transform& tr = rb.rigidbody->transform();
        if (asleep && tr.version() == rb.poseVersion) continue;
        const btTransform& t = rb.body->getWorldTransform();
        Vec3 p = fromBt(t.getOrigin());
        Quat q = fromBt(t.getRotation());
        if (p == tr.position() && std::fabs(dot(q, tr.rotation())) > 1 - 1e-7f) {
            rb.poseVersion = tr.version();
            continue;
        }
        tr.setPositionAndRotation(p, q);
        rb.poseVersion = tr.version();
        wrote = true;
        carried |= rb.carriesOthers;
    }
    // Only bodies moved, each now where Bullet has it: the next sync has nothing to look at.
    if (inStep && !carried) syncedChanges = Transform::changeCount();
}

void PhysicsWorld::fixedStep(World&, float dt) {
    Impl& m = *impl_;
    m.sweepVacated();
    if (dt != m.step) {
        // Drag is worked out per step: a new step length reapplies every body.
        m.step = dt;
        for (auto& rb : m.bodies) settingsChanged(rb->rigidbody->handle_);
    }
    sync(true);
    m.applyPendingForces();
    for (auto& rb : m.bodies) rb->stepStartVelocity = fromBt(rb->body->getLinearVelocity());
    m.world.stepSimulation(dt, 0, dt);
    m.boundsKnown = false;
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
    auto startVelocity = [](Rigidbody* rb) {
        return rb && rb->handle_.body_ ? rb->handle_.body_->stepStartVelocity : Vec3::zero();
    };
    Collision collision;
    collision.gameObject = otherBody ? &otherBody->gameObject() : &other.gameObject();
    collision.collider = &other;
    collision.contacts = std::move(contacts);
    // How fast the other side came at this one.
    collision.relativeVelocity = startVelocity(otherBody) - startVelocity(selfBody);
    Scene& scene = world_.scene();
    if (selfBody && &selfBody->gameObject() != &self.gameObject()) {
        scene.queueCollision(self.gameObject(), collision);
        scene.queueCollision(selfBody->gameObject(), std::move(collision));
    } else {
        scene.queueCollision(self.gameObject(), std::move(collision));
    }
}

// --- queries ---------------------------------------------------------------

float PhysicsWorld::rayLength(Vec3 origin, float maxDistance) const {
    // Bullet needs an end point: an unlimited ray ends past the world's bounds,
    // one further than the farthest corner of them. The bounds change only in
    // a step or a sync that did something, so they are read once after that.
    Impl& m = *impl_;
    if (!m.boundsKnown) {
        m.broadphase.getBroadphaseAabb(m.boundsLo, m.boundsHi);
        m.boundsKnown = true;
    }
    const btVector3 &lo = m.boundsLo, &hi = m.boundsHi;
    auto farther = [](float o, btScalar l, btScalar h) { return std::max(std::fabs(float(l) - o), std::fabs(float(h) - o)); };
    Vec3 far{farther(origin.x, lo.x(), hi.x()), farther(origin.y, lo.y(), hi.y()), farther(origin.z, lo.z(), hi.z())};
    float farSqr = far.sqrMagnitude();
    if (maxDistance <= 1 || (maxDistance - 1) * (maxDistance - 1) <= farSqr) return maxDistance;
    return std::min(maxDistance, std::sqrt(farSqr) + 1);
}

bool PhysicsWorld::castRay(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance, int layerMask) {
    Vec3 dir = unit(direction);
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    sync(false);
    if (impl_->world.getNumCollisionObjects() == 0) return false;
    float length = rayLength(origin, maxDistance);
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    NearestRay ray(layerMask);
    impl_->world.rayTest(from, to, ray);
    if (!ray.collider) return false;
    hit.collider = ray.collider;
    hit.rigidbody = bodyOfHit(ray.m_collisionObject, *ray.collider);
    hit.distance = float(ray.m_closestHitFraction) * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = ray.normal();
    return true;
}

bool PhysicsWorld::castRay(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    RayHit ignored;
    return castRay(origin, direction, ignored, maxDistance, layerMask);
}

std::vector<RayHit> PhysicsWorld::castRayAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    Vec3 dir = unit(direction);
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return {};
    sync(false);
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
        h.rigidbody = bodyOfHit(f.object, *f.collider);
        h.distance = float(f.fraction) * length;
        h.point = origin + dir * h.distance;
        h.normal = f.normal;
        out.push_back(h);
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, int layerMask) {
    sync(false);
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

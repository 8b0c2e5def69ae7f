#include "engine/physics/ragdoll.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/math/scalar.h"
#include "engine/physics/bullet_link.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(Ragdoll) {
    type.field("description", &Ragdoll::description).field("push", &Ragdoll::push);
}

using bullet::fromBt;
using bullet::toBt;

namespace {

// Ragdoll bodies are their own collision group: they meet the level and other
// bodies, never each other (limbs that overlap at rest would push apart).
constexpr int kRagdollGroup = 64;
constexpr int kRagdollMask = btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter;

struct Pose {
    Vec3 position;
    Quat rotation;
    Pose operator*(const Pose& o) const { return {position + rotation * o.position, rotation * o.rotation}; }
    Pose inverse() const {
        Quat inv = rotation.inverse();
        return {inv * (position * -1.0f), inv};
    }
};

btTransform toBt(const Pose& p) { return bullet::toBt(p.position, p.rotation); }

// A body's own pose in model space at rest: at its centre, its Y along a capsule's axis.
Pose restPoseOf(const RagdollBody& b) {
    Quat turn = b.shape == RagdollBody::Shape::Capsule ? Quat::fromToRotation(Vec3::up(), b.axis) : Quat::identity();
    return {b.center, turn};
}

std::unique_ptr<btCollisionShape> shapeOf(const RagdollBody& b) {
    switch (b.shape) {
    case RagdollBody::Shape::Box: return std::make_unique<btBoxShape>(toBt(b.size * 0.5f));
    case RagdollBody::Shape::Sphere: return std::make_unique<btSphereShape>(b.radius);
    case RagdollBody::Shape::Capsule: break;
    }
    return std::make_unique<btCapsuleShape>(b.radius, std::max(0.01f, b.height - 2 * b.radius));
}

void collectByName(Transform& t, std::map<std::string, Transform*>& out) {
    out.emplace(t.gameObject().name(), &t);
    for (Transform* c : t.children()) collectByName(*c, out);
}

}  // namespace

struct Ragdoll::Part {
    Transform* bone = nullptr;
    Pose boneInBody;  // where the bone sits in its body's space
    Pose restBody;    // the body in model space at rest
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::string name;
    int depth = 0;  // parents' bones are written first
};

Ragdoll::Ragdoll() = default;
Ragdoll::~Ragdoll() { tearDown(); }

void Ragdoll::onEnable() { build(); }
void Ragdoll::onDisable() { tearDown(); }

void Ragdoll::startFrom(GameObject& source) {
    std::map<std::string, Transform*> mine, theirs;
    collectByName(transform(), mine);
    collectByName(source.transform(), theirs);
    for (auto& [name, t] : mine) {
        if (t == &transform()) continue;
        auto it = theirs.find(name);
        if (it == theirs.end() || it->second == &source.transform()) continue;
        t->setLocalPosition(it->second->localPosition());
        t->setLocalRotation(it->second->localRotation());
    }
    if (activeAndEnabled()) {
        tearDown();
        build();
    }
}

void Ragdoll::build() {
    tearDown();
    if (!description) return;
    physics_ = &world().system<PhysicsWorld>();
    btDiscreteDynamicsWorld& bw = physics_->bulletWorld();
    std::map<std::string, Transform*> bones;
    collectByName(transform(), bones);
    Vec3 start = transform().rotation() * push;
    std::map<std::string, Part*> byBone;
    for (const RagdollBody& b : description->bodies) {
        auto it = bones.find(b.bone);
        if (it == bones.end()) continue;
        auto part = std::make_unique<Part>();
        part->bone = it->second;
        part->name = b.bone;
        for (Transform* x = it->second; x; x = x->parent()) ++part->depth;
        part->restBody = restPoseOf(b);
        Pose boneRest{b.boneRestPosition, b.boneRestRotation};
        part->boneInBody = part->restBody.inverse() * boneRest;
        // The body where the bone is now, carried by the bone as it sits at rest.
        Pose boneNow{it->second->position(), it->second->rotation()};
        Pose bodyNow = boneNow * part->boneInBody.inverse();
        part->shape = shapeOf(b);
        btVector3 inertia(0, 0, 0);
        part->shape->calculateLocalInertia(b.mass, inertia);
        part->motion = std::make_unique<btDefaultMotionState>(toBt(bodyNow));
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, part->motion.get(), part->shape.get(), inertia);
        info.m_friction = 0.8f;
        info.m_linearDamping = 0.05f;
        info.m_angularDamping = 0.6f;
        part->body = std::make_unique<btRigidBody>(info);
        part->body->setLinearVelocity(toBt(start));
        // Thin limbs falling fast would pass through the ground between two steps.
        part->body->setCcdMotionThreshold(b.radius * 0.5f);
        part->body->setCcdSweptSphereRadius(b.radius * 0.4f);
        bw.addRigidBody(part->body.get(), kRagdollGroup, kRagdollMask);
        byBone[b.bone] = part.get();
        parts_.push_back(std::move(part));
    }
    for (const RagdollJoint& j : description->joints) {
        auto a = byBone.find(j.parent), b = byBone.find(j.bone);
        if (a == byBone.end() || b == byBone.end()) continue;
        // The joint's frame at its anchor, its X along the child bone (Bullet's twist axis).
        Pose frame{j.anchor, Quat::fromToRotation(Vec3::right(), j.axis)};
        Pose inA = a->second->restBody.inverse() * frame, inB = b->second->restBody.inverse() * frame;
        auto cone = std::make_unique<btConeTwistConstraint>(*a->second->body, *b->second->body, toBt(inA), toBt(inB));
        float twist = std::max(2.0f, (j.twist.y - j.twist.x) * 0.5f);
        cone->setLimit(std::max(3.0f, j.swing.x) * kDeg2Rad, std::max(3.0f, j.swing.y) * kDeg2Rad, twist * kDeg2Rad);
        bw.addConstraint(cone.get(), true);
        joints_.push_back(std::move(cone));
    }
    std::sort(parts_.begin(), parts_.end(), [](const auto& x, const auto& y) { return x->depth < y->depth; });
}

void Ragdoll::tearDown() {
    if (parts_.empty() && joints_.empty()) return;
    if (physics_) {
        btDiscreteDynamicsWorld& bw = physics_->bulletWorld();
        for (auto& j : joints_) bw.removeConstraint(j.get());
        for (auto& p : parts_) bw.removeRigidBody(p->body.get());
    }
    joints_.clear();
    parts_.clear();
    physics_ = nullptr;
}

// The bodies have moved in the physics steps of this frame: the bones follow, parents first.
void Ragdoll::onLateTick() {
    for (auto& p : parts_) {
        const btTransform& t = p->body->getWorldTransform();
        Pose body{fromBt(t.getOrigin()), fromBt(t.getRotation())};
        Pose bone = body * p->boneInBody;
        p->bone->setPositionAndRotation(bone.position, bone.rotation);
    }
}

}  // namespace engine

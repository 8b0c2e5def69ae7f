#include "engine/physics/ragdoll.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/math/scalar.h"
#include "engine/physics/bullet_link.h"
#include "engine/physics/physics_records.h"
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

// A bone the ragdoll drives, and the body it follows.
struct Ragdoll::Bone {
    Transform* bone = nullptr;
    Pose boneInBody;  // where the bone sits in its body's space
    int body = 0;     // index into the world's record of the bodies
    int depth = 0;    // parents' bones are written first
};

Ragdoll::Ragdoll() = default;
Ragdoll::~Ragdoll() { tearDown(); }

int Ragdoll::bodyCount() const { return int(bones_.size()); }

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
    std::map<std::string, Transform*> bones;
    collectByName(transform(), bones);
    Vec3 start = transform().rotation() * push;
    auto parts = std::make_unique<physics::RagdollRecord>();
    struct Built {
        btRigidBody* body;
        Pose restBody;  // the body in model space at rest
    };
    std::map<std::string, Built> byBone;
    for (const RagdollBody& b : description->bodies) {
        auto it = bones.find(b.bone);
        if (it == bones.end()) continue;
        Bone bone;
        bone.bone = it->second;
        bone.body = int(parts->bodies.size());
        for (Transform* x = it->second; x; x = x->parent()) ++bone.depth;
        Pose restBody = restPoseOf(b);
        Pose boneRest{b.boneRestPosition, b.boneRestRotation};
        bone.boneInBody = restBody.inverse() * boneRest;
        // The body where the bone is now, carried by the bone as it sits at rest.
        Pose boneNow{it->second->position(), it->second->rotation()};
        Pose bodyNow = boneNow * bone.boneInBody.inverse();
        auto shape = shapeOf(b);
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(b.mass, inertia);
        auto motion = std::make_unique<btDefaultMotionState>(toBt(bodyNow));
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, motion.get(), shape.get(), inertia);
        info.m_friction = 0.8f;
        info.m_linearDamping = 0.05f;
        info.m_angularDamping = 0.6f;
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearVelocity(toBt(start));
        // Thin limbs falling fast would pass through the ground between two steps.
        body->setCcdMotionThreshold(b.radius * 0.5f);
        body->setCcdSweptSphereRadius(b.radius * 0.4f);
        byBone[b.bone] = {body.get(), restBody};
        parts->shapes.push_back(std::move(shape));
        parts->motions.push_back(std::move(motion));
        parts->bodies.push_back(std::move(body));
        bones_.push_back(bone);
    }
    for (const RagdollJoint& j : description->joints) {
        auto a = byBone.find(j.parent), b = byBone.find(j.bone);
        if (a == byBone.end() || b == byBone.end()) continue;
        // The joint's frame at its anchor, its X along the child bone (Bullet's twist axis).
        Pose frame{j.anchor, Quat::fromToRotation(Vec3::right(), j.axis)};
        Pose inA = a->second.restBody.inverse() * frame, inB = b->second.restBody.inverse() * frame;
        auto cone = std::make_unique<btConeTwistConstraint>(*a->second.body, *b->second.body, toBt(inA), toBt(inB));
        float twist = std::max(2.0f, (j.twist.y - j.twist.x) * 0.5f);
        cone->setLimit(std::max(3.0f, j.swing.x) * kDeg2Rad, std::max(3.0f, j.swing.y) * kDeg2Rad, twist * kDeg2Rad);
        parts->joints.push_back(std::move(cone));
    }
    std::sort(bones_.begin(), bones_.end(), [](const Bone& x, const Bone& y) { return x.depth < y.depth; });
    world().system<PhysicsWorld>().addRagdoll(handle_, std::move(parts), kRagdollGroup, kRagdollMask);
}

void Ragdoll::tearDown() {
    if (PhysicsWorld* physics = handle_.world()) physics->removeRagdoll(handle_);
    bones_.clear();
}

// The bodies have moved in the physics steps of this frame: the bones follow, parents first.
void Ragdoll::onLateTick() {
    const physics::RagdollRecord* parts = handle_.ragdoll();
    if (!parts) return;
    for (const Bone& b : bones_) {
        const btTransform& t = parts->bodies[size_t(b.body)]->getWorldTransform();
        Pose body{fromBt(t.getOrigin()), fromBt(t.getRotation())};
        Pose bone = body * b.boneInBody;
        b.bone->setPositionAndRotation(bone.position, bone.rotation);
    }
}

}  // namespace engine

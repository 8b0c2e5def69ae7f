/*
 * Turns each collider's settings and the object's scale into a Bullet shape, and answers which
 * point of the collider lies nearest to a local point. The physics world calls buildShape with the
 * absolute scale and keeps the returned shape together with any data it points into. Box, sphere
 * and capsule work out the same scaled sizes for both jobs, so the two agree. Mesh colliders draw
 * on a cache of triangle data shared per mesh, and each adds its own scale on top.
 */
#include "engine/physics/collider_shapes.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/log/log.h"
#include "engine/physics/bullet_link.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"

namespace engine {
namespace {

// Bullet keeps convex shapes a margin apart; a thin shape gets a thinner one.
constexpr float kConvexMargin = 0.04f;
constexpr float kMeshMargin = 0.01f;

float largest(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// The half sizes must not be negative, since std::clamp needs its low bound at or below its high
// one. A point inside the box comes back unchanged.
Vec3 clampToBox(Vec3 p, Vec3 half) {
    return {std::clamp(p.x, -half.x, half.x), std::clamp(p.y, -half.y, half.y), std::clamp(p.z, -half.z, half.z)};
}

// A point within r of `from` is returned as it is, which also keeps a zero length out of the
// division. Otherwise the offset is shortened: from the origin, (3, 4, 0) with r = 2 has length 5
// and becomes (1.2, 1.6, 0).
Vec3 towardsWithin(Vec3 from, Vec3 p, float r) {
    Vec3 d = p - from;
    float len = d.magnitude();
    return len <= r ? p : from + d * (r / len);
}

}  // namespace

// --- box -------------------------------------------------------------------

BuiltShape BoxCollider::buildShape(Vec3 s) const {
    Vec3 half{std::fabs(size->x * s.x) / 2, std::fabs(size->y * s.y) / 2, std::fabs(size->z * s.z) / 2};
    auto box = std::make_unique<btBoxShape>(bullet::toBt(half));
    // The margin falls below 0.04 once the smallest half size is under 0.2: a half thickness of
    // 0.05 gets 0.01.
    box->setMargin(std::min(kConvexMargin, 0.2f * std::min({half.x, half.y, half.z})));
    return {std::move(box), nullptr};
}

Vec3 BoxCollider::closestLocalPoint(Vec3 p, Vec3 s) const {
    return clampToBox(p, {std::fabs(size->x * s.x) / 2, std::fabs(size->y * s.y) / 2, std::fabs(size->z * s.z) / 2});
}

// --- sphere ----------------------------------------------------------------

BuiltShape SphereCollider::buildShape(Vec3 s) const {
    // A sphere stays round under uneven scale by taking the largest factor. The factors are
    // compared with their signs, so this counts on the absolute scale.
    return {std::make_unique<btSphereShape>(std::fabs(radius) * std::max({s.x, s.y, s.z})), nullptr};
}

Vec3 SphereCollider::closestLocalPoint(Vec3 p, Vec3 s) const {
    return towardsWithin({}, p, std::fabs(radius) * std::max({s.x, s.y, s.z}));
}

// --- capsule ---------------------------------------------------------------

void CapsuleCollider::scaled(Vec3 s, float& r, float& halfSegment) const {
    // Axis values double as vector indices, so X, Y, Z must stay 0, 1, 2; the modulo picks the two
    // axes across the capsule.
    int a = int(direction.value());
    r = std::fabs(radius) * largest(s[(a + 1) % 3], s[(a + 2) % 3]);
    // Height includes the caps, so the radius comes off each end. Radius 0.5, height 2 along Y and
    // scale (1, 3, 2) give r = 1 and a half segment of 6 / 2 - 1 = 2. A capsule shorter than its
    // caps becomes a sphere.
    halfSegment = std::max(0.0f, std::fabs(height * s[a]) / 2 - r);
}

BuiltShape CapsuleCollider::buildShape(Vec3 s) const {
    float r, half;
    scaled(s, r, half);
    switch (direction.value()) {
        // Bullet takes the full distance between the cap centres, not the end-to-end height.
        case Axis::X: return {std::make_unique<btCapsuleShapeX>(r, 2 * half), nullptr};
        case Axis::Z: return {std::make_unique<btCapsuleShapeZ>(r, 2 * half), nullptr};
        case Axis::Y: break;
    }
    return {std::make_unique<btCapsuleShape>(r, 2 * half), nullptr};
}

Vec3 CapsuleCollider::closestLocalPoint(Vec3 p, Vec3 s) const {
    float r, half;
    scaled(s, r, half);
    int a = int(direction.value());
    Vec3 onSegment;
    // Finds the nearest point of the inner segment first; the capsule is everything within r of
    // it.
    onSegment[a] = std::clamp(p[a], -half, half);
    return towardsWithin(onSegment, p, r);
}

// --- mesh ------------------------------------------------------------------

// A mesh's triangles in Bullet's form, shared by every collider that uses the mesh.
struct MeshShapeData {
    // Holding the mesh keeps its address from being reused while this data lives, which the
    // cache's raw pointer key relies on.
    std::shared_ptr<const Mesh> mesh;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    // Bullet keeps pointers, not copies: the array points into the two vectors and the shape
    // points at the array. The member order makes them go in reverse, and the vectors must not
    // grow once the array is made.
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

namespace {

// Null when the mesh has no usable triangles; the reason goes to `why`.
std::shared_ptr<MeshShapeData> meshShapeFor(const std::shared_ptr<const Mesh>& mesh, std::string& why) {
    // Weak entries let the data go with its last collider; an expired one is built afresh and
    // overwritten.
    static std::map<const Mesh*, std::weak_ptr<MeshShapeData>> cache;
    if (auto it = cache.find(mesh.get()); it != cache.end())
        if (auto data = it->second.lock()) return data;

    const size_t n = mesh->vertices.size();
    if (mesh->indices.size() < 3 || mesh->indices.size() % 3 != 0) {
        why = "its " + std::to_string(mesh->indices.size()) + " indices make no whole triangles";
        return nullptr;
    }
    // Bullet does not check indices itself, so one out of range would make it read past the
    // vertices.
    for (size_t i = 0; i < mesh->indices.size(); ++i)
        if (mesh->indices[i] >= n) {
            why = "index " + std::to_string(i) + " names vertex " + std::to_string(mesh->indices[i]) + " of " + std::to_string(n);
            return nullptr;
        }

    auto data = std::make_shared<MeshShapeData>();
    data->mesh = mesh;
    for (Vec3 v : mesh->vertices) data->vertices.insert(data->vertices.end(), {v.x, v.y, v.z});
    data->indices.assign(mesh->indices.begin(), mesh->indices.end());
    data->array = std::make_unique<btTriangleIndexVertexArray>(
        int(data->indices.size() / 3), data->indices.data(), int(3 * sizeof(int)), int(n), data->vertices.data(),
        int(3 * sizeof(btScalar)));
    // Built without any scale, so that colliders of different scales can share the one tree.
    data->shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
    data->shape->setMargin(kMeshMargin);
    cache[mesh.get()] = data;
    return data;
}

}  // namespace

BuiltShape MeshCollider::buildShape(Vec3 s) const {
    const AssetRef<Mesh>& m = mesh;
    if (!m) return {};
    std::string why;
    std::shared_ptr<MeshShapeData> data = meshShapeFor(m, why);
    if (!data) {
        log::error("mesh collider on '{}': mesh '{}' cannot collide: {}", gameObject().path(), m->name(), why);
        // The world counts an empty result as built, so the error is not logged again at every
        // sync.
        return {};
    }
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The scale is baked into the points. Passing false puts off the bounds, which are worked
        // out once after the last point.
        for (Vec3 v : m->vertices) hull->addPoint(bullet::toBt(scale(v, s)), false);
        hull->recalcLocalAabb();
        hull->setMargin(kMeshMargin);
        return {std::move(hull), nullptr};
    }
    // The scaled shape only points at the shared one, so `data` must travel with it and outlive
    // it.
    return {std::make_unique<btScaledBvhTriangleMeshShape>(data->shape.get(), bullet::toBt(s)), data};
}

// The mesh's bounding box: what an explosion measures its distance to.
Vec3 MeshCollider::closestLocalPoint(Vec3 p, Vec3 s) const {
    const AssetRef<Mesh>& m = mesh;
    if (!m || m->vertices.empty()) return p;
    Vec3 lo = m->vertices.front(), hi = lo;
    for (Vec3 v : m->vertices)
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
    // Needs a scale without negative factors, which would swap lo and hi and break the clamps
    // below.
    lo = scale(lo, s), hi = scale(hi, s);
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

// --- registration ----------------------------------------------------------

namespace {
template <class T>
void triggerField(TypeBuilder<T>& type) {
    // isTrigger is inherited, so its member pointer has the type of Collider; the cast makes it
    // one of T, as for T's own fields.
    type.field("isTrigger", static_cast<Setting<bool> T::*>(&Collider::isTrigger));
}
}  // namespace

LONGSHOT_REGISTER_COMPONENT(BoxCollider) {
    triggerField(type);
    type.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

LONGSHOT_REGISTER_COMPONENT(SphereCollider) {
    triggerField(type);
    type.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

LONGSHOT_REGISTER_COMPONENT(CapsuleCollider) {
    triggerField(type);
    type.field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

// There is no center here, unlike the other shapes: the vertices themselves place the mesh.
LONGSHOT_REGISTER_COMPONENT(MeshCollider) {
    triggerField(type);
    type.field("mesh", &MeshCollider::mesh).field("convex", &MeshCollider::convex);
}

}  // namespace engine

#pragma once
// Inside the physics folder only: conversions between engine and Bullet types,
// and how a Bullet collision object leads back to its collider.
#include <btBulletDynamicsCommon.h>

#include "engine/math/quat.h"
#include "engine/math/vec.h"

namespace engine {

class Collider;

namespace bullet {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// btCollisionObject::getUserIndex() tells what the user pointer is; for both
// kinds getUserIndex2() holds the layer bits of the colliders the object
// carries, so queries filter by layer without reaching into the scene.
enum ObjectKind { kStandaloneCollider = 1, kBody = 2 };

inline int layerBit(int layer) { return int(1u << unsigned(layer)); }

// The collider behind a hit or contact. For a body's compound shape Bullet
// reports the child's index with part -1; a triangle mesh child reports its
// own triangle instead, so the body's first mesh collider stands in.
Collider* colliderOf(const btCollisionObject* object, int partId, int index);

// The shape of a body without colliders: a place in the world and no contacts.
btCollisionShape& emptyShape();

// Bullet's default pools (4,096 contact manifolds and as many collision
// algorithms) are written through when the world is made, 3.6 MB of it; a
// level has a few hundred touching pairs, and pairs past a pool are
// allocated one by one, so smaller pools change nothing but the memory.
inline btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace bullet
}  // namespace engine

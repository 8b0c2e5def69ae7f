// Ray casts and physics steps through the engine's physics layer, side by
// side with the same work done straight on Bullet. The "ratio" counter is our
// time over Bullet's. The hit counts differ by a few edge grazes: the engine
// keeps exact bounds for static colliders, where Bullet pads them and its
// ray test then accepts rays that pass just outside a box's edge.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// 1,000 boxes on a 10 x 10 x 10 grid, 4 apart.
Vec3 gridPoint(int i) { return {float(i % 10) * 4, float(i / 10 % 10) * 4, float(i / 100) * 4}; }

struct RayCase {
    Vec3 origin, direction;
};

// Rays from a wall in front of the grid into it, fixed so every run casts the same.
std::vector<RayCase> rays(int n) {
    std::vector<RayCase> out;
    uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    };
    for (int i = 0; i < n; ++i) {
        Vec3 origin{next() * 40 - 2, next() * 40 - 2, -10};
        Vec3 direction = Vec3{next() - 0.5f, next() - 0.5f, 2}.normalized();
        out.push_back({origin, direction});
    }
    return out;
}

// The same boxes straight in a Bullet collision world.
struct BulletBoxes {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btBoxShape shape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    BulletBoxes() {
        for (int i = 0; i < 1000; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shape);
            Vec3 p = gridPoint(i);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(o));
        }
        world.updateAabbs();
    }
};

constexpr int kRays = 100000;
constexpr float kRayLength = 200;

void BM_Raycast100k_OursVsBullet(benchmark::State& state) {
    log::setEcho(false);
    World world;
    for (int i = 0; i < 1000; ++i) {
        GameObject& o = world.scene().createObject("box");
        o.transform().setPosition(gridPoint(i));
        o.addComponent<BoxCollider>();
    }
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    BulletBoxes bullet;
    auto cases = rays(kRays);

    double ours = 0, theirs = 0;
    int hitsOurs = 0, hitsTheirs = 0;
    for (auto _ : state) {
        hitsOurs = hitsTheirs = 0;
        auto t0 = Clock::now();
        for (const RayCase& r : cases) {
            RayHit hit;
            hitsOurs += physics.castRay(r.origin, r.direction, hit, kRayLength);
        }
        auto t1 = Clock::now();
        for (const RayCase& r : cases) {
            Vec3 end = r.origin + r.direction * kRayLength;
            btVector3 from(r.origin.x, r.origin.y, r.origin.z), to(end.x, end.y, end.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            bullet.world.rayTest(from, to, cb);
            hitsTheirs += cb.hasHit();
        }
        auto t2 = Clock::now();
        ours += seconds(t1 - t0);
        theirs += seconds(t2 - t1);
    }
    state.counters["ours_ns_per_ray"] = ours * 1e9 / (double(state.iterations()) * kRays);
    state.counters["bullet_ns_per_ray"] = theirs * 1e9 / (double(state.iterations()) * kRays);
    state.counters["ratio"] = ours / theirs;
    state.counters["hits"] = hitsOurs;
    state.counters["bullet_hits"] = hitsTheirs;
}
BENCHMARK(BM_Raycast100k_OursVsBullet)->Unit(benchmark::kMillisecond);

// 1,000 boxes dropped in a loose stack onto a floor, stepped from the same start on both sides.
Vec3 dropPoint(int i) { return {float(i % 10) * 1.5f, 1 + float(i / 100) * 1.5f, float(i / 10 % 10) * 1.5f}; }

struct OurDrop {
    World world;
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    OurDrop() {
        GameObject& floor = world.scene().createObject("floor");
        floor.transform().setPosition({7, -0.5f, 7});
        floor.addComponent<BoxCollider>().size = {100, 1, 100};
        for (int i = 0; i < 1000; ++i) {
            GameObject& o = world.scene().createObject("crate");
            o.transform().setPosition(dropPoint(i));
            o.addComponent<BoxCollider>();
            o.addComponent<Rigidbody>();
        }
        physics.syncTransforms();
    }
};

struct BulletDrop {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    btBoxShape crateShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject floor;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BulletDrop() {
        world.setGravity(btVector3(0, -9.81f, 0));
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(7, -0.5f, 7)));
        world.addCollisionObject(&floor, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        btVector3 inertia;
        crateShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < 1000; ++i) {
            Vec3 p = dropPoint(i);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &crateShape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            auto b = std::make_unique<btRigidBody>(info);
            world.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
    }
    ~BulletDrop() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&floor);
    }
};

void BM_Step1000Bodies_OursVsBullet(benchmark::State& state) {
    log::setEcho(false);
    // Both sides start again every so often, so the bodies never all fall asleep.
    constexpr int kStepsPerDrop = 100;
    std::unique_ptr<OurDrop> ours;
    std::unique_ptr<BulletDrop> theirs;
    double oursTime = 0, theirTime = 0;
    int step = 0;
    for (auto _ : state) {
        if (step++ % kStepsPerDrop == 0) {
            state.PauseTiming();
            ours.reset();
            theirs.reset();
            ours = std::make_unique<OurDrop>();
            theirs = std::make_unique<BulletDrop>();
            state.ResumeTiming();
        }
        auto t0 = Clock::now();
        ours->physics.fixedStep(ours->world, 0.02f);
        auto t1 = Clock::now();
        theirs->world.stepSimulation(0.02f, 0, 0.02f);
        auto t2 = Clock::now();
        oursTime += seconds(t1 - t0);
        theirTime += seconds(t2 - t1);
    }
    state.counters["ours_us_per_step"] = oursTime * 1e6 / double(state.iterations());
    state.counters["bullet_us_per_step"] = theirTime * 1e6 / double(state.iterations());
    state.counters["ratio"] = oursTime / theirTime;
}
BENCHMARK(BM_Step1000Bodies_OursVsBullet)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

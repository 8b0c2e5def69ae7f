// Ray casts and physics steps through the engine's physics layer, side by
// side with the same work done straight on Bullet: the same world type
// (btDiscreteDynamicsWorld, static bounds updated only when they move), the
// same shapes and margins, the same ray end points. The "ratio" counter is
// our time over Bullet's; the ray benchmark fails when the hit counts differ.
// Both sides take turns in small slices, each going first in every other
// one, and are timed by this thread's processor time: on a shared, loaded
// machine both meet the same conditions and neither pays for waiting for a core.
// Goals: at rest <= 1.2, falling <= 1.1, rays <= 1.05.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/bullet_link.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Processor time this thread has used, in seconds.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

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

// The same boxes straight in a Bullet world of the engine's kind.
struct BulletBoxes {
    btDefaultCollisionConfiguration config{engine::bullet::poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape shape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    BulletBoxes() {
        world.setForceUpdateAllAabbs(false);
        shape.setMargin(0.04f);
        for (int i = 0; i < 1000; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shape);
            Vec3 p = gridPoint(i);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(o));
        }
    }
    ~BulletBoxes() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

constexpr int kRays = 100000;
// Shorter than the way out of the world's bounds from every origin (at least
// 53 m: half the grid's width across, all its depth), so the engine casts the
// full length too and both sides cast between the same end points.
constexpr float kRayLength = 50;

void BM_RayCast100k_OursVsBullet(benchmark::State& state) {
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

    // Untimed: every ray finds the same hit at the same distance on both sides,
    // which holds only when both cast between the same end points.
    for (const RayCase& r : cases) {
        RayHit hit;
        bool found = physics.castRay(r.origin, r.direction, hit, kRayLength);
        Vec3 end = r.origin + r.direction * kRayLength;
        btVector3 from(r.origin.x, r.origin.y, r.origin.z), to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bullet.world.rayTest(from, to, cb);
        if (found != cb.hasHit() || (found && std::fabs(hit.distance - cb.m_closestHitFraction * kRayLength) > 1e-3f)) {
            state.SkipWithError("a ray hits differently on the two sides");
            return;
        }
    }

    auto castOurs = [&](size_t from, size_t to) {
        int hits = 0;
        for (size_t i = from; i < to; ++i) {
            RayHit hit;
            hits += physics.castRay(cases[i].origin, cases[i].direction, hit, kRayLength);
        }
        return hits;
    };
    auto castBullet = [&](size_t from, size_t to) {
        int hits = 0;
        for (size_t i = from; i < to; ++i) {
            const RayCase& r = cases[i];
            Vec3 end = r.origin + r.direction * kRayLength;
            btVector3 a(r.origin.x, r.origin.y, r.origin.z), b(end.x, end.y, end.z);
            btCollisionWorld::ClosestRayResultCallback cb(a, b);
            bullet.world.rayTest(a, b, cb);
            hits += cb.hasHit();
        }
        return hits;
    };
    constexpr size_t kSlice = 1000;
    double ours = 0, theirs = 0;
    int hitsOurs = 0, hitsTheirs = 0;
    for (auto _ : state) {
        hitsOurs = hitsTheirs = 0;
        for (size_t from = 0; from < cases.size(); from += kSlice) {
            size_t to = std::min(cases.size(), from + kSlice);
            bool oursFirst = from / kSlice % 2 == 0;
            for (int turn = 0; turn < 2; ++turn) {
                bool mine = (turn == 0) == oursFirst;
                double t0 = threadSeconds();
                int hits = mine ? castOurs(from, to) : castBullet(from, to);
                double spent = threadSeconds() - t0;
                (mine ? hitsOurs : hitsTheirs) += hits;
                (mine ? ours : theirs) += spent;
            }
        }
    }
    state.counters["ours_ns_per_ray"] = ours * 1e9 / (double(state.iterations()) * kRays);
    state.counters["bullet_ns_per_ray"] = theirs * 1e9 / (double(state.iterations()) * kRays);
    state.counters["ratio"] = ours / theirs;
    state.counters["hits"] = hitsOurs;
    state.counters["bullet_hits"] = hitsTheirs;
    if (hitsOurs != hitsTheirs) state.SkipWithError("the two sides hit a different number of boxes");
}
BENCHMARK(BM_RayCast100k_OursVsBullet)->Unit(benchmark::kMillisecond);

// 1,000 boxes on a floor: dropped in a loose stack (falling), or standing
// apart on it (at rest), on both sides from the same start.
Vec3 dropPoint(int i) { return {float(i % 10) * 1.5f, 1 + float(i / 100) * 1.5f, float(i / 10 % 10) * 1.5f}; }
Vec3 restPoint(int i) { return {float(i % 32) * 1.5f - 16, 0.5f, float(i / 32) * 1.5f - 16}; }
using Placement = Vec3 (*)(int);

struct OurBoxes {
    World world;
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    explicit OurBoxes(Placement at) {
        GameObject& floor = world.scene().createObject("floor");
        floor.transform().setPosition({7, -0.5f, 7});
        floor.addComponent<BoxCollider>().size = {100, 1, 100};
        for (int i = 0; i < 1000; ++i) {
            GameObject& o = world.scene().createObject("crate");
            o.transform().setPosition(at(i));
            o.addComponent<BoxCollider>();
            o.addComponent<Rigidbody>();
        }
        physics.syncTransforms();
    }
    void step() { physics.fixedStep(world, 0.02f); }
};

struct BulletBodies {
    btDefaultCollisionConfiguration config{engine::bullet::poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    btBoxShape crateShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject floor;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BulletBodies(Placement at) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        floorShape.setMargin(0.04f);
        crateShape.setMargin(0.04f);
        floor.setCollisionShape(&floorShape);
        floor.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(7, -0.5f, 7)));
        world.addCollisionObject(&floor, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        btVector3 inertia;
        crateShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < 1000; ++i) {
            Vec3 p = at(i);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &crateShape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            auto b = std::make_unique<btRigidBody>(info);
            // The engine's default angular drag of 0.05 per second, as it hands it to Bullet.
            b->setDamping(0, btScalar(1 - std::pow(1 + 0.05 * 0.02, -1 / 0.02)));
            world.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
    }
    ~BulletBodies() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&floor);
    }
    void step() { world.stepSimulation(0.02f, 0, 0.02f); }
};

// Times steps of both sides; `restart` steps (0: never) start both again, so
// falling bodies never all fall asleep; `settle` untimed steps come first.
void stepBoth(benchmark::State& state, Placement at, int restart, int settle) {
    log::setEcho(false);
    std::unique_ptr<OurBoxes> ours;
    std::unique_ptr<BulletBodies> theirs;
    double oursTime = 0, theirTime = 0;
    int step = 0;
    for (auto _ : state) {
        if (!ours || (restart && step % restart == 0)) {
            state.PauseTiming();
            ours.reset();
            theirs.reset();
            ours = std::make_unique<OurBoxes>(at);
            theirs = std::make_unique<BulletBodies>(at);
            for (int i = 0; i < settle; ++i) {
                ours->step();
                theirs->step();
            }
            state.ResumeTiming();
        }
        // Each side goes first in every other step.
        bool oursFirst = ++step % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            bool mine = (turn == 0) == oursFirst;
            double t0 = threadSeconds();
            if (mine) ours->step();
            else theirs->step();
            (mine ? oursTime : theirTime) += threadSeconds() - t0;
        }
    }
    state.counters["ours_us_per_step"] = oursTime * 1e6 / double(state.iterations());
    state.counters["bullet_us_per_step"] = theirTime * 1e6 / double(state.iterations());
    state.counters["ratio"] = oursTime / theirTime;
}

void BM_Step1000BodiesFalling_OursVsBullet(benchmark::State& state) { stepBoth(state, dropPoint, 100, 0); }
BENCHMARK(BM_Step1000BodiesFalling_OursVsBullet)->Unit(benchmark::kMillisecond)->Iterations(400);

// Standing still for long enough that Bullet puts every body to sleep.
void BM_Step1000BodiesAtRest_OursVsBullet(benchmark::State& state) { stepBoth(state, restPoint, 0, 150); }
BENCHMARK(BM_Step1000BodiesAtRest_OursVsBullet)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace

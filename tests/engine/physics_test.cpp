/*
 * Builds small scenes of colliders and bodies, moves or edits them, and reads the outcome through
 * ray casts, sphere overlaps, velocities and collision callbacks. A test usually sets up objects
 * with box() and body(), advances time with steps() at 0.02 s a step, then queries. Queries can
 * also follow an edit directly, and must then already see the move, switch or resize. Unit boxes
 * reach half a unit from their centre, so a box at z = 5 is hit at 4.5. Layer names and registered
 * fields are checked at the end without a world.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/collision.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Writes down every collision enter its object receives.
struct CollisionLog : Component {
    struct Entry {
        std::string other;
        // Kept for comparing identity; the tests do not call through it.
        Component* collider;
        Vec3 point;
        Vec3 normal;
    };
    std::vector<Entry> entries;
    void onCollision(const Collision& c) override {
        // Copies the values out, since the Collision is only lent for the call. at(0) throws if a
        // collision comes without a contact, so an empty list cannot pass unnoticed.
        entries.push_back({c.gameObject->name(), c.collider.get(), c.contacts.at(0).point, c.contacts.at(0).normal});
    }
};

// Switches its own object off when it hits something, as a spent bullet does.
struct SwitchOffOnHit : CollisionLog {
    void onCollision(const Collision& c) override {
        // Logs before switching off, so the hit is on record by the time the object goes inactive
        // in the middle of its own callback.
        CollisionLog::onCollision(c);
        gameObject().setActive(false);
    }
};

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { log::setEcho(false); }

    GameObject& box(const std::string& name, Vec3 at, Vec3 size = Vec3::one(), GameObject* parent = nullptr) {
        GameObject& o = scene.createObject(name, parent);
        // Set after the parent is given, as a world position: a child placed at (0, 2, 0) under a
        // root at (0, 2, 0) sits on the root, not two units above it.
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    // Leaves the mass at its default of 1, so in tests that do not change it an impulse equals the
    // change of velocity.
    Rigidbody& body(GameObject& o, bool gravity = true) {
        auto& rb = o.addComponent<Rigidbody>();
        rb.useGravity = gravity;
        return rb;
    }
    void steps(int n) { world.run(n, 0.02f); }

    World world;
    // Both references below depend on world being declared first, because members are built in
    // order.
    Scene& scene = world.scene();
    PhysicsWorld& physics = world.system<PhysicsWorld>();
};

// --- ray casts ---------------------------------------------------------------

TEST_F(PhysicsTest, RayHitsTheNearestOfTwoBoxes) {
    box("far", {0, 0, 10});
    GameObject& near = box("near", {0, 0, 5});

    RayHit hit;
    // The far box was created first, so an answer in creation order would name the wrong one.
    ASSERT_TRUE(physics.castRay(Vec3::zero(), Vec3::forward(), hit));
    EXPECT_EQ(&hit.gameObject(), &near);
    EXPECT_EQ(hit.collider, near.getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    expectNear(hit.point, {0, 0, 4.5f});
    expectNear(hit.normal, {0, 0, -1});
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    // A bounded ray stops short; a direction of any length is a direction.
    EXPECT_FALSE(physics.castRay(Vec3::zero(), Vec3::forward(), 4.0f));
    // The limit is a world distance and is not multiplied by the direction's length: 4.6 is just
    // past the face at 4.5, where 4.0 above fell short.
    EXPECT_TRUE(physics.castRay(Vec3::zero(), Vec3::forward() * 7, 4.6f));
    EXPECT_FALSE(physics.castRay(Vec3::zero(), Vec3::back()));
    EXPECT_FALSE(physics.castRay(Vec3::zero(), Vec3::zero()));

    // Sorted by distance although far was created first; its face lies at 10 - 0.5 = 9.5.
    auto all = physics.castRayAll(Vec3::zero(), Vec3::forward());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject().name(), "near");
    EXPECT_EQ(all[1].gameObject().name(), "far");
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsTest, RayFollowsRotationAndScaleOfTheCollider) {
    GameObject& o = box("slab", {0, 0, 10});
    o.transform().setLocalScale({1, 1, 4});  // 4 deep along its own z
    o.transform().setEulerAngles({0, 90, 0});  // now 4 wide along world x
    RayHit hit;
    // The turned slab spans x from -2 to 2, so 1.8 hits and 2.2 misses. Its depth along z is back
    // to 1, which puts the face at 9.5.
    ASSERT_TRUE(physics.castRay({1.8f, 0, 0}, Vec3::forward(), hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_FALSE(physics.castRay({2.2f, 0, 0}, Vec3::forward()));
}

TEST_F(PhysicsTest, LayerMaskChoosesWhatARayCanHit) {
    GameObject& near = box("near", {0, 0, 5});
    box("far", {0, 0, 10});
    struct Case {
        int nearLayer;
        int mask;
        const char* expected;
    };
    // A layer is a bit number, so layer 8 answers to 1 << 8 and not to 1 << 0. The default mask
    // leaves out the ignore-raycast layer, kAllLayers includes it, and a mask of 0 hits nothing.
    const Case cases[] = {
        {0, kDefaultRayLayers, "near"},
        {kIgnoreRaycastLayer, kDefaultRayLayers, "far"},
        {kIgnoreRaycastLayer, kAllLayers, "near"},
        {8, 1 << 0, "far"},
        {8, 1 << 8, "near"},
        {8, 0, nullptr},
    };
    for (const Case& c : cases) {
        // The layer changes between casts with no step, so the next ray has to go by the new one.
        near.setLayer(c.nearLayer);
        RayHit hit;
        bool found = physics.castRay(Vec3::zero(), Vec3::forward(), hit, kUnlimited, c.mask);
        SCOPED_TRACE("layer " + std::to_string(c.nearLayer) + " mask " + std::to_string(c.mask));
        ASSERT_EQ(found, c.expected != nullptr);
        if (found) {
            EXPECT_EQ(hit.gameObject().name(), c.expected);
        }
    }
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledCollidersLeaveTheWorldAndComeBack) {
    GameObject& parent = scene.createObject("parent");
    GameObject& target = box("target", {0, 0, 5}, Vec3::one(), &parent);
    // Runs a new query at each call. No step lies between a switch and its check, so switching has
    // to act on the world at once.
    auto hits = [&] { return physics.castRay(Vec3::zero(), Vec3::forward()); };
    ASSERT_TRUE(hits());

    target.setActive(false);
    EXPECT_FALSE(hits());
    target.setActive(true);
    EXPECT_TRUE(hits());

    // The target's own flag stays on here; it leaves the world because its parent is off.
    parent.setActive(false);
    EXPECT_FALSE(hits());
    parent.setActive(true);
    EXPECT_TRUE(hits());

    target.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(hits());
    target.getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_TRUE(hits());

    scene.destroy(target);
    scene.flushDestroyed();
    EXPECT_FALSE(hits());
}

// Removals in a burst, between other bodies and colliders: what stays is still
// found and still falls, what went is gone, and what comes after joins in.
TEST_F(PhysicsTest, RemovingEveryOtherBodyAndColliderKeepsTheRestInTheWorld) {
    std::vector<GameObject*> crates, walls;
    for (int i = 0; i < 6; ++i) {
        // Crates hang at y = 10 and walls stand at z = 10, three units apart. The rays below run
        // along y = 0 and can meet only walls, as the crates fall about 0.2 in ten steps.
        crates.push_back(&box("crate " + std::to_string(i), {float(i) * 3, 10, 0}));
        body(*crates.back());
        walls.push_back(&box("wall " + std::to_string(i), {float(i) * 3, 0, 10}));
    }
    // Takes out 0, 2 and 4, so each survivor has had a neighbour removed. If removal mixed up the
    // stored places, a ray would find the wrong wall or a remaining crate would hang still.
    for (int i = 0; i < 6; i += 2) {
        scene.destroy(*crates[size_t(i)]);
        scene.destroy(*walls[size_t(i)]);
    }
    scene.flushDestroyed();
    GameObject& late = box("late wall", {30, 0, 10});
    steps(10);
    for (int i = 0; i < 6; ++i) {
        RayHit hit;
        bool found = physics.castRay({float(i) * 3, 0, 0}, Vec3::forward(), hit);
        EXPECT_EQ(found, i % 2 == 1) << i;
        if (found) {
            // Compares the object itself, since being hit is not enough: the ray must still name
            // the wall that stands there.
            EXPECT_EQ(&hit.gameObject(), walls[size_t(i)]);
        }
        if (i % 2 == 1) {
            EXPECT_LT(crates[size_t(i)]->transform().position().y, 10) << i;
        }
    }
    RayHit hit;
    ASSERT_TRUE(physics.castRay({30, 0, 0}, Vec3::forward(), hit));
    EXPECT_EQ(&hit.gameObject(), &late);
    // A second burst after the first was swept.
    scene.destroy(*walls[1]);
    scene.destroy(late);
    scene.flushDestroyed();
    // x = 3 was wall 1 and x = 30 the late wall, both now gone; x = 9 is wall 3, which neither
    // burst touched.
    EXPECT_FALSE(physics.castRay({3, 0, 0}, Vec3::forward()));
    EXPECT_FALSE(physics.castRay({30, 0, 0}, Vec3::forward()));
    EXPECT_TRUE(physics.castRay({9, 0, 0}, Vec3::forward()));
}

// An enemy's root: a kinematic body whose only collider is a trigger. Moved by
// code its trigger is found where it went; made dynamic it falls, and made
// kinematic again it stays where code puts it.
TEST_F(PhysicsTest, AKinematicBodyWithOnlyATriggerFallsOnceMadeDynamic) {
    GameObject& root = box("root", {0, 10, 0});
    root.getComponent<BoxCollider>()->isTrigger = true;
    Rigidbody& rb = body(root);
    rb.isKinematic = true;
    steps(5);
    EXPECT_FLOAT_EQ(root.transform().position().y, 10);
    root.transform().setPosition({4, 10, 0});
    RayHit hit;
    // Cast from above at the new x with no step since the move, so it checks the placing alone.
    ASSERT_TRUE(physics.castRay({4, 20, 0}, Vec3::down(), hit));
    EXPECT_EQ(&hit.gameObject(), &root);

    rb.isKinematic = false;
    steps(10);
    float fallen = root.transform().position().y;
    // Ten steps are 0.2 s, a fall of about 0.2, which takes the body below 9.9.
    EXPECT_LT(fallen, 9.9f);
    EXPECT_LT(rb.velocity().y, 0);

    rb.isKinematic = true;
    // Lets the change to kinematic come into force while the body still has its falling speed; the
    // steps after the placing show that none of that speed carries on.
    steps(1);
    root.transform().setPosition({4, 3, 0});
    steps(5);
    EXPECT_FLOAT_EQ(root.transform().position().y, 3);
}

TEST_F(PhysicsTest, ColliderMovedByCodeIsHitAtItsNewPlaceWithoutAStep) {
    GameObject& o = box("mover", {0, 0, 5});
    ASSERT_TRUE(physics.castRay(Vec3::zero(), Vec3::forward()));
    o.transform().setPosition({3, 0, 5});
    // Checks both ends of the move: the old place must be empty, not just the new one filled.
    EXPECT_FALSE(physics.castRay(Vec3::zero(), Vec3::forward()));
    EXPECT_TRUE(physics.castRay({3, 0, 0}, Vec3::forward()));

    // Moving a parent moves the child's collider too.
    GameObject& holder = scene.createObject("holder");
    o.transform().setParent(&holder.transform());
    // The holder was at the origin when it became the parent, so raising it by 10 takes the box to
    // (3, 10, 5).
    holder.transform().setPosition({0, 10, 0});
    RayHit hit;
    ASSERT_TRUE(physics.castRay({3, 10, 0}, Vec3::forward(), hit));
    EXPECT_EQ(&hit.gameObject(), &o);

    // A size set by code takes effect by the next query after anything moved.
    o.getComponent<BoxCollider>()->size = {1, 1, 3};
    holder.transform().setPosition({0, 10, 1});
    ASSERT_TRUE(physics.castRay({3, 10, 0}, Vec3::forward(), hit));
    // The centre is now at z = 6 and the depth is 3, so the face is at 6 - 1.5 = 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsTest, CollidersOnABodyAndItsChildrenFormOneBody) {
    GameObject& root = scene.createObject("enemy");
    // The root has no collider of its own. Its children's colliders join this body, so a hit names
    // the child as the collider and the root's body as the rigidbody.
    Rigidbody& rb = body(root, false);
    GameObject& head = box("head", {0, 2, 5}, {0.5f, 0.5f, 0.5f}, &root);
    head.setTag("Head");
    GameObject& chest = box("chest", {0, 1, 5}, Vec3::one(), &root);
    chest.setTag("Body");

    RayHit hit;
    ASSERT_TRUE(physics.castRay({0, 2, 0}, Vec3::forward(), hit));
    EXPECT_TRUE(hit.collider->gameObject().compareTag("Head"));
    EXPECT_EQ(hit.rigidbody, &rb);
    ASSERT_TRUE(physics.castRay({0, 1, 0}, Vec3::forward(), hit));
    EXPECT_TRUE(hit.collider->gameObject().compareTag("Body"));

    // A part on a masked-out layer lets the ray through to what lies behind.
    box("wall", {0, 2, 9});
    // The mask is applied to the single part, not to the whole body, so the ray passes the head
    // and goes on to the wall.
    head.setLayer(kIgnoreRaycastLayer);
    ASSERT_TRUE(physics.castRay({0, 2, 0}, Vec3::forward(), hit));
    EXPECT_EQ(hit.gameObject().name(), "wall");

    // Without its head the body is still hit on the chest, at once.
    head.getComponent<BoxCollider>()->setEnabled(false);
    // Back on a layer the ray can hit, so a miss now can only come from the disabled collider.
    head.setLayer(0);
    ASSERT_TRUE(physics.castRay({0, 2, 0}, Vec3::forward(), hit));
    EXPECT_EQ(hit.gameObject().name(), "wall");
    ASSERT_TRUE(physics.castRay({0, 1, 0}, Vec3::forward(), hit));
    EXPECT_EQ(hit.rigidbody, &rb);

    // The whole body moves together under a velocity.
    rb.setVelocity({0, 0, -50});
    steps(1);
    // -50 for 0.02 s is one unit: the root goes from 0 to -1, the chest from 5 to 4, and the
    // chest's face to 3.5.
    EXPECT_NEAR(root.transform().position().z, -1.0f, 1e-3f);
    EXPECT_NEAR(chest.transform().position().z, 4.0f, 1e-3f);
    ASSERT_TRUE(physics.castRay({0, 1, 0}, Vec3::forward(), hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

// Like colliders standing alone may share one Bullet shape; each still answers for itself.
TEST_F(PhysicsTest, AlikeCollidersStayTheirOwnWhenOneIsResizedOrJoinsABody) {
    GameObject& left = box("left", {-2, 0, 5});
    GameObject& right = box("right", {2, 0, 5});
    RayHit hit;
    // Resizing a shape shared by both boxes would bring the right one's face to 3.5 as well; it
    // has to stay at 4.5.
    left.getComponent<BoxCollider>()->size = {1, 1, 3};
    ASSERT_TRUE(physics.castRay({-2, 0, 0}, Vec3::forward(), hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    ASSERT_TRUE(physics.castRay({2, 0, 0}, Vec3::forward(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    // Back to the same size as its neighbour, then part of a body of its own.
    left.getComponent<BoxCollider>()->size = Vec3::one();
    ASSERT_TRUE(physics.castRay({-2, 0, 0}, Vec3::forward(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    Rigidbody& rb = body(left, false);
    ASSERT_TRUE(physics.castRay({-2, 0, 0}, Vec3::forward(), hit));
    EXPECT_EQ(&hit.gameObject(), &left);
    EXPECT_EQ(hit.rigidbody, &rb);
    ASSERT_TRUE(physics.castRay({2, 0, 0}, Vec3::forward(), hit));
    EXPECT_EQ(&hit.gameObject(), &right);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Exactly one result shows that the collider standing alone was taken out when it joined the
    // body, and did not stay behind as a second copy.
    auto near = physics.overlapSphere({-2, 0, 5}, 0.1f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(&near[0]->gameObject(), &left);
}

TEST_F(PhysicsTest, RayStartingInsideAColliderGoesOnToWhatLiesBeyond) {
    // The box spans -2 to 2 around the ray's start. Neither the start nor the way out through its
    // far face counts as a hit.
    box("player", Vec3::zero(), {4, 4, 4});
    box("target", {0, 0, 10});
    RayHit hit;
    ASSERT_TRUE(physics.castRay(Vec3::zero(), Vec3::forward(), hit));
    EXPECT_EQ(hit.gameObject().name(), "target");
}

TEST_F(PhysicsTest, ResizingABodysColliderRebuildsTheBody) {
    GameObject& o = box("crate", {0, 0, 5});
    Rigidbody& rb = body(o, false);
    // Has the body built at the old size first, so the resize must change one that is already in
    // the simulation. The new face is at 5 - 1.5 = 3.5.
    steps(1);
    o.getComponent<BoxCollider>()->size = {1, 1, 3};
    steps(1);
    RayHit hit;
    ASSERT_TRUE(physics.castRay(Vec3::zero(), Vec3::forward(), hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, &rb);
}

// --- bodies and forces -------------------------------------------------------

TEST_F(PhysicsTest, FrozenBodyStaysUnderForceAndFallsOnceFreed) {
    GameObject& limb = box("limb", {0, 5, 0});
    Rigidbody& rb = body(limb);
    rb.constraints = RigidbodyConstraints::FreezeAll;
    // Brings the freeze into force before the pushes arrive.
    steps(1);
    rb.applyForce({500, 0, 0});
    rb.applyForce({0, 0, 20}, ForceMode::Impulse);
    steps(20);
    expectNear(limb.transform().position(), {0, 5, 0}, 1e-5f);
    expectNear(rb.velocity(), Vec3::zero(), 1e-5f);

    rb.constraints = RigidbodyConstraints::None;
    // The fall over 25 steps is about 1.28, from 5 to roughly 3.7, at a speed near 4.9.
    steps(25);  // half a second of free fall
    EXPECT_LT(limb.transform().position().y, 4.0f);
    // The pushes taken while frozen must not be saved up; if they were, the freed limb would drift
    // sideways.
    EXPECT_NEAR(limb.transform().position().x, 0, 1e-4f);
    EXPECT_LT(rb.velocity().y, -4.0f);
}

TEST_F(PhysicsTest, FrozenAxesKeepTheirValueWhileOthersMove) {
    GameObject& o = box("slider", {0, 5, 0});
    Rigidbody& rb = body(o);
    rb.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    // The upward 3 is swallowed by the frozen axis, while 2 along x for 0.2 s gives 0.4.
    rb.setVelocity({2, 3, 0});
    steps(10);
    EXPECT_NEAR(o.transform().position().y, 5, 1e-5f);
    EXPECT_NEAR(o.transform().position().x, 0.4f, 1e-3f);
    EXPECT_TRUE(o.transform().rotation() == Quat::identity());
}

TEST_F(PhysicsTest, EachForceModeChangesVelocityAsItShould) {
    struct Case {
        ForceMode mode;
        float expected;  // change of speed after one step of a 2 kg body pushed with 10
    };
    // Force and Impulse are divided by the mass; Force and Acceleration are multiplied by the
    // step. That gives 0.1, 0.2, 5 and 10.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    float x = 0;
    for (const Case& c : cases) {
        // Earlier bodies stay in the world, so each new one starts five units further on to keep
        // them from touching.
        GameObject& o = box("pushed", {x += 5, 0, 0});
        Rigidbody& rb = body(o, false);
        rb.mass = 2;
        rb.applyForce({10, 0, 0}, c.mode);
        steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << int(c.mode);
        // A force lasts one step only.
        steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << int(c.mode);
    }
}

TEST_F(PhysicsTest, AForceGivenWhileABodyIsSwitchedOffActsInItsFirstStepBack) {
    GameObject& crate = box("crate", {0, 0, 0});
    Rigidbody& rb = body(crate);
    steps(1);
    rb.setEnabled(false);
    rb.applyForce({0, 2000, 0});  // 2,000 N on 1 kg for one step of 0.02 s: 40 m/s
    steps(3);
    rb.setEnabled(true);
    steps(1);
    // Gravity counts for two steps, one before the body was switched off and one after. The three
    // steps between add nothing, and neither use up the force nor repeat it.
    EXPECT_NEAR(rb.velocity().y, 40 - 9.81f * 0.04f, 0.1f);
}

TEST_F(PhysicsTest, RelativeForceIsInTheBodysOwnAxes) {
    GameObject& o = box("rocket", Vec3::zero());
    o.transform().setEulerAngles({0, 90, 0});  // forward is world +x
    Rigidbody& rb = body(o, false);
    rb.applyRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
    // Read without a step, since a velocity change acts at once. The body's own z points along
    // world x after the turn by 90 degrees.
    expectNear(rb.velocity(), {3, 0, 0});
}

TEST_F(PhysicsTest, GravityAndKinematicBodies) {
    GameObject& falling = box("falling", {0, 10, 0});
    Rigidbody& a = body(falling);
    GameObject& floating = box("floating", {5, 10, 0});
    body(floating, false);
    GameObject& carried = box("carried", {10, 10, 0});
    Rigidbody& k = body(carried);
    k.isKinematic = true;
    // Even a direct change of velocity must leave a kinematic body where it is.
    k.applyForce({0, 100, 0}, ForceMode::VelocityChange);
    steps(50);
    EXPECT_NEAR(a.velocity().y, -9.81f, 0.05f);
    // One second of stepping drops it by about 5, from 10 to near 5.
    EXPECT_LT(falling.transform().position().y, 6);
    EXPECT_NEAR(floating.transform().position().y, 10, 1e-5f);
    EXPECT_NEAR(carried.transform().position().y, 10, 1e-5f);

    // A kinematic body goes where code puts it and is found there.
    carried.transform().setPosition({10, 0, 5});
    steps(1);
    EXPECT_NEAR(carried.transform().position().y, 0, 1e-5f);
    EXPECT_TRUE(physics.castRay({10, 0, 0}, Vec3::forward()));
}

TEST_F(PhysicsTest, SleepingBodyFallsWhenWhatItRestsOnGoesAway) {
    GameObject& support = box("tnt box", {0, 0, 0});
    GameObject& crate = box("crate", {0, 1.01f, 0});
    Rigidbody& rb = body(crate);
    // Its top is at -10, far enough below that the crate can drop past 0 before it lands.
    box("ground", {0, -10.5f, 0}, {20, 1, 20});
    // Four seconds give the crate time to close the gap of 0.01, settle and fall asleep.
    steps(200);
    ASSERT_TRUE(rb.isSleeping());
    // A sleeping body is not simulated, so taking the support away has to wake it; otherwise it
    // would hang in the air.
    support.setActive(false);
    steps(25);
    EXPECT_LT(crate.transform().position().y, 0);
}

TEST_F(PhysicsTest, ColliderTurnedIntoATriggerStopsCarrying) {
    GameObject& floor = box("floor", {0, -0.5f, 0}, {20, 1, 20});
    box("ground", {0, -10.5f, 0}, {20, 1, 20});
    GameObject& crate = box("crate", {0, 0.5f, 0});
    body(crate);
    steps(10);
    // Changed while the crate rests on it, so the existing contact has to stop carrying too. Half
    // a second of falling then takes the crate from 0.5 to about -0.8.
    floor.getComponent<BoxCollider>()->isTrigger = true;
    steps(25);
    EXPECT_LT(crate.transform().position().y, -0.5f);
}

TEST_F(PhysicsTest, DragSlowsABody) {
    GameObject& o = box("dragged", Vec3::zero());
    Rigidbody& rb = body(o, false);
    rb.drag = 1;
    rb.setVelocity({10, 0, 0});
    steps(50);  // one second
    // Speed falls by 1 / (1 + drag * step) each step.
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 / 1.02f, 50), 0.01f);
}

TEST_F(PhysicsTest, ExplosionPushesBodiesInItsRadiusAwayAndLeavesOthersStill) {
    Vec3 centre{0, 0, 0};
    GameObject& east = box("east", {3, 0, 0});
    GameObject& north = box("north", {0, 0, 6});
    GameObject& beyond = box("beyond", {20, 0, 0});
    Rigidbody* bodies[] = {&body(east, false), &body(north, false), &body(beyond, false)};
    // An impulse on a mass of 1 is the change of velocity itself, so the falloff can be read
    // straight from the speeds.
    for (Rigidbody* rb : bodies) rb->applyExplosionForce(1000, centre, 10, 0, ForceMode::Impulse);

    // Nearest points are 2.5 and 5.5 from the centre: 75% and 45% of the force.
    expectNear(bodies[0]->velocity(), {750, 0, 0}, 0.01f);
    expectNear(bodies[1]->velocity(), {0, 0, 450}, 0.01f);
    // Its nearest point is 19.5 from the centre, outside the radius of 10.
    expectNear(bodies[2]->velocity(), Vec3::zero());
    // At 750 the east box covers 15 in one step and gets to x = 18. That stops short of the far
    // box, whose near face is at 19.5, so the far one must not have moved.
    steps(1);
    EXPECT_GT(east.transform().position().x, 3);
    EXPECT_GT(north.transform().position().z, 6);
    expectNear(beyond.transform().position(), {20, 0, 0}, 1e-6f);
}

TEST_F(PhysicsTest, BlastAddsABodyToAStaticNeighbourAndThrowsIt) {
    GameObject& crate = box("crate", {0, 0, 4});  // scenery: a collider and nothing else
    box("far crate", {0, 0, 40});
    // Reach is measured to the surface: the crate's near face is 3.5 away and the far crate's
    // 39.5.
    auto hits = physics.overlapSphere(Vec3::zero(), 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->attachedRigidbody(), nullptr);

    Rigidbody& rb = hits[0]->gameObject().addComponent<Rigidbody>();
    // The link from collider to body holds as soon as the body is added, before any step, so a
    // blast can push scenery in the same frame it finds it.
    EXPECT_EQ(hits[0]->attachedRigidbody(), &rb);
    rb.applyExplosionForce(700, Vec3::zero(), 10);
    steps(1);
    EXPECT_GT(rb.velocity().z, 0);
    EXPECT_GT(crate.transform().position().z, 4);

    // The ray now finds the crate as a part of its new body.
    RayHit hit;
    ASSERT_TRUE(physics.castRay(Vec3::zero(), Vec3::forward(), hit));
    EXPECT_EQ(hit.rigidbody, &rb);
}

TEST_F(PhysicsTest, BodyWithoutCollidersStillMoves) {
    GameObject& number = scene.createObject("floating number");
    Rigidbody& rb = body(number, false);
    rb.applyForce({0, 50, 0});
    steps(1);
    // 50 on a mass of 1 for 0.02 s gives a speed of 1.
    EXPECT_NEAR(rb.velocity().y, 1, 1e-4f);
    EXPECT_GT(number.transform().position().y, 0);
    EXPECT_FALSE(physics.castRay({0, -5, 0}, Vec3::up()));
}

// --- collisions --------------------------------------------------------------

TEST_F(PhysicsTest, CollisionEnterReachesBothSidesOncePerNewPair) {
    GameObject& ground = box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto& groundLog = ground.addComponent<CollisionLog>();
    GameObject& crate = box("crate", {0, 1, 0});
    auto& crateLog = crate.addComponent<CollisionLog>();
    body(crate);

    // Long enough to fall half a unit and then lie still. The contact lasts for many steps but
    // must be reported once.
    steps(60);
    ASSERT_EQ(crateLog.entries.size(), 1u);
    ASSERT_EQ(groundLog.entries.size(), 1u);
    EXPECT_EQ(crateLog.entries[0].other, "ground");
    // Each side is handed the other's collider, not its own.
    EXPECT_EQ(crateLog.entries[0].collider, ground.getComponent<BoxCollider>());
    EXPECT_EQ(groundLog.entries[0].other, "crate");
    EXPECT_EQ(groundLog.entries[0].collider, crate.getComponent<BoxCollider>());
    // The contact lies on the ground's top face; each side's normal points at itself.
    EXPECT_NEAR(crateLog.entries[0].point.y, 0, 0.05f);
    EXPECT_NEAR(std::fabs(crateLog.entries[0].point.x), 0, 0.51f);
    expectNear(crateLog.entries[0].normal, Vec3::up(), 1e-3f);
    expectNear(groundLog.entries[0].normal, Vec3::down(), 1e-3f);

    // Lifted off and dropped again: a new pair, a new enter.
    crate.transform().setPosition({0, 2, 0});
    steps(60);
    EXPECT_EQ(crateLog.entries.size(), 2u);
    EXPECT_EQ(groundLog.entries.size(), 2u);
}

// Pairs at rest step after step are remembered without being looked at again;
// when one parts as another meets in the same step, each still hears of it once.
TEST_F(PhysicsTest, AmongCratesAtRestOnePartingAsAnotherLandsEachHearOnce) {
    box("ground", {0, -0.5f, 0}, {40, 1, 40});
    std::vector<CollisionLog*> logs;
    std::vector<GameObject*> crates;
    for (int i = 0; i < 5; ++i) {
        // The first four start exactly on the ground at x = -6, -3, 0 and 3. The fifth floats at x
        // = 6 without gravity, so it touches nothing yet.
        GameObject& crate = box("crate", {float(i) * 3 - 6, i == 4 ? 8 : 0.5f, 0});
        body(crate, i != 4);  // the last one waits in the air
        logs.push_back(&crate.addComponent<CollisionLog>());
        crates.push_back(&crate);
    }
    steps(30);
    const size_t atRest[] = {1, 1, 1, 1, 0};
    for (size_t i = 0; i < logs.size(); ++i) ASSERT_EQ(logs[i]->entries.size(), atRest[i]) << "crate " << i;

    // In one frame crate 1 is lifted (to fall back later) and crate 4 set down on the ground.
    crates[1]->transform().setPosition({-3, 8, 0});
    crates[4]->transform().setPosition({6, 0.5f, 0});
    // The lifted crate falls 7.5, which takes about 1.24 s or 62 steps, so 90 leave room to land.
    steps(90);
    // Crate 1 hears of its second landing and crate 4 of its first. The three that lay still hear
    // nothing more.
    const size_t after[] = {1, 2, 1, 1, 1};
    for (size_t i = 0; i < logs.size(); ++i) EXPECT_EQ(logs[i]->entries.size(), after[i]) << "crate " << i;
}

TEST_F(PhysicsTest, TheOtherSideHearsOfAHitEvenWhenTheFirstSwitchesItselfOff) {
    GameObject& head = box("head", {0, 0, 0});
    head.setTag("Head");
    auto& headLog = head.addComponent<CollisionLog>();
    // Frozen so that the head stays at the origin and the contact point can be checked against a
    // known place.
    body(head, false).constraints = RigidbodyConstraints::FreezeAll;
    GameObject& bullet = box("bullet", {0, 0, -3}, {0.2f, 0.2f, 0.2f});
    auto& bulletLog = bullet.addComponent<SwitchOffOnHit>();
    // Covers one unit a step, five times its own length: from -1 the next step takes its centre to
    // the middle of the head.
    body(bullet, false).setVelocity({0, 0, 50});
    steps(10);
    ASSERT_EQ(bulletLog.entries.size(), 1u);
    EXPECT_EQ(bulletLog.entries[0].other, "head");
    EXPECT_FALSE(bullet.activeSelf());
    // The bullet left the world inside its own callback, yet the pair must still be delivered to
    // the head.
    ASSERT_EQ(headLog.entries.size(), 1u);
    EXPECT_EQ(headLog.entries[0].other, "bullet");
    EXPECT_NEAR(headLog.entries[0].point.z, 0, 0.5f);  // on the head, however deep the step took the bullet
}

TEST_F(PhysicsTest, FrozenLimbsRideWithTheirWalkingOwnerAndFallOnceFreed) {
    GameObject& enemy = scene.createObject("enemy");
    GameObject& limb = box("arm", {1, 1, 0}, {0.3f, 1, 0.3f}, &enemy);
    Rigidbody& rb = body(limb);
    rb.constraints = RigidbodyConstraints::FreezeAll;
    box("ground", {0, -0.5f, 0}, {40, 1, 40});
    for (int i = 0; i < 20; ++i) {
        // FreezeAll holds a body against the simulation, not against its parent: 20 moves of 0.1
        // carry the arm to z = 2 along with its owner.
        enemy.transform().translate({0, 0, 0.1f});
        steps(1);
    }
    expectNear(limb.transform().position(), {1, 1, 2}, 1e-4f);
    RayHit hit;
    ASSERT_TRUE(physics.castRay({-5, 1, 2}, Vec3::right(), hit));
    EXPECT_EQ(hit.rigidbody, &rb);

    rb.constraints = RigidbodyConstraints::None;
    steps(50);
    EXPECT_LT(limb.transform().position().y, 0.5f);
    // The freed arm falls by itself and must not drag its parent.
    EXPECT_NEAR(enemy.transform().position().z, 2, 1e-5f);
}

TEST_F(PhysicsTest, CollisionEnterGoesToTheBodysObjectForAChildCollider) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& root = scene.createObject("projectile");
    root.transform().setPosition({0, 2, 0});
    root.setTag("Projectile");
    auto& rootLog = root.addComponent<CollisionLog>();
    body(root);
    GameObject& tip = box("tip", {0, 2, 0}, {0.3f, 0.3f, 0.3f}, &root);
    auto& tipLog = tip.addComponent<CollisionLog>();
    steps(60);
    // The only collider sits on the tip, but it belongs to the root's body, so both objects hear
    // of the landing, once each.
    EXPECT_EQ(rootLog.entries.size(), 1u);
    EXPECT_EQ(tipLog.entries.size(), 1u);
}

TEST_F(PhysicsTest, TriggersAreFoundByQueriesButStopNothing) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& zone = box("zone", {0, 1, 0}, {4, 1, 4});
    zone.getComponent<BoxCollider>()->isTrigger = true;
    auto& zoneLog = zone.addComponent<CollisionLog>();
    GameObject& crate = box("crate", {0, 3, 0});
    body(crate);
    steps(60);
    // The crate lies on the ground, having fallen straight through the zone between 0.5 and 1.5.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(zoneLog.entries.empty());
    RayHit hit;
    ASSERT_TRUE(physics.castRay({0, 10, 0}, Vec3::down(), hit));
    // The zone's top at 1.5 is above the crate's at 1.0, so the ray meets the trigger first.
    EXPECT_EQ(&hit.gameObject(), &zone);
}

// Moving only by the physics step, a body still takes along what stands alone
// below it (a trigger) and a body of its own below it (a kinematic limb).
TEST_F(PhysicsTest, WhatAFallingBodyCarriesIsFoundWhereItFell) {
    GameObject& crate = box("crate", {0, 10, 0});
    Rigidbody& rb = body(crate);
    GameObject& reach = box("reach", {0, 10, 0}, {3, 3, 3}, &crate);
    reach.getComponent<BoxCollider>()->isTrigger = true;
    GameObject& limb = box("limb", {3, 10, 0}, {0.5f, 0.5f, 0.5f}, &crate);
    body(limb, false).isKinematic = true;
    steps(25);
    float y = crate.transform().position().y;
    ASSERT_LT(y, 9.0f);
    RayHit hit;
    // At 1.2 above the centre the ray passes over the crate, which ends at 0.5, but is inside the
    // trigger, which reaches 1.5.
    ASSERT_TRUE(physics.castRay({-5, y + 1.2f, 0}, Vec3::right(), hit));
    EXPECT_EQ(&hit.gameObject(), &reach);
    EXPECT_EQ(hit.rigidbody, &rb);
    ASSERT_TRUE(physics.castRay({3, y + 5, 0}, Vec3::down(), hit));
    EXPECT_EQ(&hit.gameObject(), &limb);
    // The limb's top is 0.25 above its centre, so 5 - 0.25 = 4.75. At x = 3 the ray is clear of
    // the trigger, which ends at 1.5.
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
}

// --- overlaps ------------------------------------------------------------------

TEST_F(PhysicsTest, SphereOverlapReturnsCollidersInSceneOrder) {
    // Created far to near, so neither distance nor any hashing explains the order.
    box("a", {0, 0, 4});
    box("b", {0, 0, 2});
    GameObject& c = box("c", {0, 0, -3});
    c.addComponent<SphereCollider>().radius = 0.5f;  // a second collider on the same object
    // Its near face is at 5.55 - 0.5 = 5.05, just past the radius of 5.
    box("just outside", {0, 0, 5.55f});
    box("other layer", {1, 0, 0}).setLayer(9);

    auto names = [](const std::vector<Collider*>& v) {
        std::vector<std::string> out;
        for (Collider* x : v) out.push_back(x->gameObject().name());
        return out;
    };
    auto all = physics.overlapSphere(Vec3::zero(), 5);
    EXPECT_EQ(names(all), (std::vector<std::string>{"a", "b", "c", "c", "other layer"}));
    // The object appears twice because results are colliders; the two entries have to be different
    // ones.
    EXPECT_NE(all[2], all[3]);
    EXPECT_EQ(names(physics.overlapSphere(Vec3::zero(), 5, ~(1 << 9))), (std::vector<std::string>{"a", "b", "c", "c"}));
    EXPECT_EQ(names(physics.overlapSphere(Vec3::zero(), 5, 1 << 9)), (std::vector<std::string>{"other layer"}));
    // This small sphere lies wholly inside both colliders and crosses no surface, yet counts as an
    // overlap.
    EXPECT_EQ(names(physics.overlapSphere({0, 0, -3}, 0.1f)), (std::vector<std::string>{"c", "c"}));
    EXPECT_TRUE(physics.overlapSphere({50, 0, 0}, 5).empty());
}

// An enemy's layout: one body whose children sit on different layers.
TEST_F(PhysicsTest, SphereOverlapLeavesOutAMaskedChildOfABodyWithAnAllowedChild) {
    GameObject& root = scene.createObject("root");
    body(root, false).isKinematic = true;
    box("allowed", {0, 1, 0}, Vec3::one(), &root);
    // Sits at the centre of the query, nearer than its allowed sibling. Judging the body as a
    // whole would let it in, so the mask has to be checked for each child.
    box("masked", {0, 0, 0}, Vec3::one(), &root).setLayer(9);
    steps(1);
    std::vector<std::string> found;
    for (Collider* c : physics.overlapSphere(Vec3::zero(), 3, ~(1 << 9))) found.push_back(c->gameObject().name());
    EXPECT_EQ(found, (std::vector<std::string>{"allowed"}));
}

// --- meshes, templates, layers ----------------------------------------------------

TEST_F(PhysicsTest, MeshColliderIsHitAndCarriesBodies) {
    auto ground = std::make_shared<Mesh>();
    ground->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Two triangles share the diagonal from corner 0 to corner 2. Both are wound so that (second -
    // first) x (third - first) points up, matching the normal expected below.
    ground->indices = {0, 2, 1, 0, 3, 2};
    GameObject& terrain = scene.createObject("terrain");
    terrain.setTag("Ground");
    terrain.addComponent<MeshCollider>().mesh = ground;

    RayHit hit;
    ASSERT_TRUE(physics.castRay({2, 5, 3}, Vec3::down(), hit));
    EXPECT_TRUE(hit.gameObject().compareTag("Ground"));
    expectNear(hit.point, {2, 0, 3});
    expectNear(hit.normal, Vec3::up());

    GameObject& crate = box("crate", {0, 2, 0});
    body(crate);
    steps(80);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, BrokenMeshIsReportedAndCollidesWithNothing) {
    auto broken = std::make_shared<Mesh>();
    broken->setName("Rubble");
    broken->vertices = {{0, 0, 0}, {1, 0, 0}};
    // Index 7 points past the two vertices, so the triangle cannot be built.
    broken->indices = {0, 1, 7};
    GameObject& o = scene.createObject("rubble");
    o.addComponent<MeshCollider>().mesh = broken;
    // Empties the capture, so the lines read next come from the ray. That query is the first use
    // of the mesh, and the report is expected there.
    log::takeCaptured();
    EXPECT_FALSE(physics.castRay({0.2f, 1, 0}, Vec3::down()));
    auto lines = log::takeCaptured();
    ASSERT_FALSE(lines.empty());
    // The quotes and the capital tell the two names apart: the object is 'rubble' and the mesh
    // 'Rubble'.
    EXPECT_NE(lines[0].text.find("'rubble'"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("'Rubble'"), std::string::npos) << lines[0].text;
    // Said once, not again at every query and step.
    body(box("crate", {0, 3, 0}));
    // Stepping with a body present gives the broken collider further chances to be looked at, and
    // it must stay silent.
    steps(3);
    EXPECT_FALSE(physics.castRay({0.2f, 1, 0}, Vec3::down()));
    EXPECT_TRUE(log::takeCaptured().empty());
}

TEST_F(PhysicsTest, SpawnedCopyOfATemplateKeepsItsPhysicsSettings) {
    GameObject& ragdoll = scene.createTemplate("Ragdoll");
    auto& capsule = ragdoll.addComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    auto& rb = ragdoll.addComponent<Rigidbody>();
    rb.mass = 70;
    rb.constraints = RigidbodyConstraints::FreezeAll;
    EXPECT_FALSE(physics.castRay({0, 0, -5}, Vec3::forward()));  // templates are not in the world

    GameObject& copy = scene.spawn(ragdoll, {0, 5, 0}, Quat::identity());
    auto* copied = copy.getComponent<Rigidbody>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->mass, 70);
    EXPECT_EQ(copied->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_FLOAT_EQ(copy.getComponent<CapsuleCollider>()->height, 1.8f);
    steps(10);
    // Stays at the height it was spawned at, so the copied freeze is in force and not just stored.
    EXPECT_NEAR(copy.transform().position().y, 5, 1e-5f);
    RayHit hit;
    // Half of 1.8 puts the top at 5.9, so a ray at 5.85 hits only if the copy kept its full
    // height.
    ASSERT_TRUE(physics.castRay({0, 5.85f, -5}, Vec3::forward(), hit));  // the capsule's top cap
    EXPECT_EQ(hit.rigidbody, copied);
}

// Settings reach Bullet because writing one marks its body or collider, not
// because something moved: here nothing moves, and content writes through the registry.
TEST_F(PhysicsTest, SettingsWrittenWhileNothingMovesReachTheNextQueryAndStep) {
    // Writes a field by its registered name, as content does. It has to mark the component just as
    // a plain assignment would.
    auto set = [](Component& c, const char* field, Value v) {
        Registry::instance().typeOf(c)->field(field)->set(c, v);
    };
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& crate = box("crate", {0, 0.5f, 0});
    Rigidbody& rb = body(crate);
    steps(200);
    ASSERT_TRUE(rb.isSleeping());

    // A setting written back to the value it had changes nothing: the body sleeps on.
    rb.mass = 2;
    // No step runs between the two writes, so the body ends with the mass it had and has no reason
    // to wake.
    rb.mass = 1;
    set(*crate.getComponent<BoxCollider>(), "size", Value(Vec3::one()));
    steps(1);
    EXPECT_TRUE(rb.isSleeping());

    // A collider resized by content is hit at its new size by the very next ray.
    set(*crate.getComponent<BoxCollider>(), "size", Value(Vec3{1, 3, 1}));
    RayHit hit;
    ASSERT_TRUE(physics.castRay({0, 5, 0}, Vec3::down(), hit));
    // A height of 3 around the centre at 0.5 puts the top at 2, which is 3 below the ray's start.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);

    // Freed of gravity and pushed up, it keeps rising; a kinematic body stops at once.
    set(rb, "useGravity", Value(false));
    rb.setVelocity({0, 1, 0});
    steps(25);
    EXPECT_NEAR(rb.velocity().y, 1, 1e-3f);
    set(rb, "isKinematic", Value(true));
    // Taken right after the switch, with no step between, so even one more step of rising at speed
    // 1 would show.
    float y = crate.transform().position().y;
    steps(5);
    EXPECT_FLOAT_EQ(crate.transform().position().y, y);

    // Switched off and on, a body keeps its velocity.
    set(rb, "isKinematic", Value(false));
    rb.setVelocity({0, 2, 0});
    rb.setEnabled(false);
    // The velocity can still be read while the body is out of the simulation, and the same value
    // goes back in with it.
    EXPECT_NEAR(rb.velocity().y, 2, 1e-4f);
    rb.setEnabled(true);
    steps(1);
    EXPECT_NEAR(rb.velocity().y, 2, 1e-3f);
}

TEST(PhysicsLayers, NamesAndMasks) {
    Layers layers;
    EXPECT_EQ(layers.name(kIgnoreRaycastLayer), "Ignore Raycast");
    EXPECT_EQ(layers.layer("Default"), 0);
    layers.setName(8, "Enemy");
    layers.setName(9, "Ground");
    EXPECT_EQ(layers.layer("Enemy"), 8);
    EXPECT_EQ(layers.layer("Nobody"), -1);
    EXPECT_EQ(layers.layer(""), -1);
    EXPECT_EQ(layers.name(12), "");
    EXPECT_EQ(layers.mask({"Enemy", "Ground"}), (1 << 8) | (1 << 9));
    // An unknown name must not slip through as -1, because shifting by a negative count is
    // undefined.
    EXPECT_THROW(layers.mask({"Enemy", "Nobody"}), std::invalid_argument);
    // A mask has 32 bits, so layers run from 0 to 31.
    EXPECT_THROW(layers.setName(32, "Too far"), std::out_of_range);
    // Layer 31 is the sign bit of the int mask, the place where a careless shift or comparison
    // would go wrong.
    EXPECT_TRUE(layerInMask(31, kAllLayers));
    EXPECT_FALSE(layerInMask(kIgnoreRaycastLayer, kDefaultRayLayers));
}

TEST(PhysicsRegistry, DesignerFieldsAreRegistered) {
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    // Lists the names that reach these fields through the registry. Renaming one without changing
    // this table fails here, before content that uses the old name does.
    const Case cases[] = {
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        {"MeshCollider", {"isTrigger", "mesh", "convex"}},
        {"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"}},
    };
    for (const Case& c : cases) {
        const TypeInfo* t = Registry::instance().find(c.type);
        // Stops before the loop below would read fields through a null type.
        ASSERT_NE(t, nullptr) << c.type;
        for (const char* f : c.fields) EXPECT_NE(t->field(f), nullptr) << c.type << "." << f;
    }
}

}  // namespace

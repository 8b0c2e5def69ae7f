// Swipe aiming and the small camera helpers, driven through the engine's input feed.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "engine/vcam/virtual_camera.h"
#include "game/sniper/custom_lock_camera_y.h"
#include "game/sniper/rotate_camera.h"
#include "game/sniper/swipe_cam.h"
#include "engine/render/camera.h"

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

// One frame of 0.02 s. The expected turns are pixels times speed times this value, so at the rig's
// speed of 2 a pixel is worth 0.04 degrees.
constexpr float kDt = 0.02f;

// The world must stay declared first, because the input and rig references are initialised from it
// in declaration order.
struct SwipeRig : ::testing::Test {
    engine::World world;
    engine::Input& input = world.system<engine::Input>();
    engine::GameObject& rig = world.scene().createObject("Swipe_Rig");
    Swipe_Cam& swipe = rig.addComponent<Swipe_Cam>();
    Vec2 finger{500, 500};

    SwipeRig() {
        engine::log::setEcho(false);
        swipe.Swipe_Speed = 2;
        swipe.Min_ClampX = -20;
        swipe.Max_ClampX = 20;
        swipe.Min_ClampY = -30;
        swipe.Max_ClampY = 30;
        // The starting rotation differs from zero on all three axes, so a test can tell a rig left
        // alone from one that has been turned.
        rig.transform().setRotation(Quat::euler({10, 50, 5}));
        world.step(kDt);
    }
    // Each helper feeds one touch event and then runs one frame, so the began, moved and ended
    // phases are each seen in a frame of their own.
    void down() { input.touchDown(0, finger); world.step(kDt); }
    // Takes a relative step but reports an absolute position, so the finger's place carries over
    // from one move to the next.
    void move(Vec2 by) { finger = finger + by; input.touchMove(0, finger); world.step(kDt); }
    void up() { input.touchUp(0, finger); world.step(kDt); }
    Quat rotation() const { return rig.transform().rotation(); }
};

TEST_F(SwipeRig, NoTouchOrABeganOrEndedTouchLeavesTheRigAlone) {
    Quat before = rotation();
    world.step(kDt);
    down();
    EXPECT_EQ(rotation(), before);
    up();
    EXPECT_EQ(rotation(), before);
    // The same rig turns as soon as a finger moves.
    down();
    move({5, 0});
    EXPECT_NE(rotation(), before);
}

// The accumulated angles start at zero and replace the rig's rotation, so the initial 10, 50, 5 is
// gone after the first move, roll included.
TEST_F(SwipeRig, RotationIsAbsoluteFromZeroAndAFingerUpLowersTheElevation) {
    down();
    move({0, 10});  // 10 px up at speed 2 over 0.02 s
    EXPECT_EQ(rotation(), Quat::euler({-0.4f, 0, 0}));
    move({5, 0});
    // Five pixels to the right give 5 * 0.04 = 0.2 degrees of bearing, and the elevation from the
    // move before is kept.
    EXPECT_EQ(rotation(), Quat::euler({-0.4f, 0.2f, 0}));
}

TEST_F(SwipeRig, ClampingStoresTheLimitSoDraggingBackActsAtOnce) {
    swipe.Swipe_Speed = 100;  // 2 degrees per pixel per frame
    down();
    move({17.5f, 0});  // would reach bearing 35
    EXPECT_EQ(rotation(), Quat::euler({0, 30, 0}));
    move({-1, 0});
    // One pixel back takes 2 degrees off the stored limit: 30 - 2 = 28. Had the unclamped 35 been
    // stored, the result would be 33, clamped to 30 again, and the drag would seem dead.
    EXPECT_EQ(rotation(), Quat::euler({0, 28, 0}));
    move({0, -50});  // would reach elevation 100 (finger down raises it)
    EXPECT_EQ(rotation(), Quat::euler({20, 28, 0}));
    move({0, 1});
    // The same holds for elevation, with the opposite sign: one pixel up lowers the stored 20 to
    // 18.
    EXPECT_EQ(rotation(), Quat::euler({18, 28, 0}));
}

// Fixes the order of the clamp's tests: the minimum is checked first, the maximum only after that.
// The first move stores 10, which is why the second reaches 12.
TEST_F(SwipeRig, ReversedLimitsGiveTheMinimumBelowItAndTheMaximumOtherwise) {
    swipe.Min_ClampY = 10;
    swipe.Max_ClampY = -10;
    swipe.Swipe_Speed = 100;
    down();
    move({1, 0});  // bearing 2: below the minimum
    EXPECT_EQ(rotation(), Quat::euler({0, 10, 0}));
    move({1, 0});  // bearing 12: not below the minimum, above the maximum
    EXPECT_EQ(rotation(), Quat::euler({0, -10, 0}));
}

TEST(RotateCamera, ClearsTheRollOfTheMainCamera) {
    engine::log::setEcho(false);
    engine::World world;
    world.system<engine::Input>();
    auto& cam = world.scene().createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>();
    cam.addComponent<RotateCamera>();
    // Only the roll of 25 may go; the other two angles must come through unchanged.
    cam.transform().setEulerAngles({10, 40, 25});
    world.step(kDt);
    EXPECT_EQ(cam.transform().rotation(), Quat::euler({10, 40, 0}));
}

}  // namespace

namespace {

// The lock acts only at the final stage, whatever the state held before.
TEST(CustomLockCameraY, PinsTheHeightAtTheFinalStageOnly) {
    engine::World world;
    auto& o = world.scene().createObject("Virtual Camera");
    auto& vcam = o.addComponent<engine::VirtualCamera>();
    auto& lock = o.addComponent<CustomLockCameraY>();
    lock.m_YPosition = 10;
    for (auto stage : {engine::CameraStage::Body, engine::CameraStage::Aim, engine::CameraStage::Noise,
                       engine::CameraStage::Finalize}) {
        // A fresh state for every stage, so a height pinned in one pass can't carry over into the
        // next.
        engine::CameraState state;
        state.rawPosition = {3, 42, -7};
        state.rawOrientation = Quat::euler({10, 20, 0});
        lock.PostPipelineStageCallback(vcam, stage, state, kDt);
        bool last = stage == engine::CameraStage::Finalize;
        // Only y is replaced at the final stage; x and z keep their values throughout.
        EXPECT_EQ(state.rawPosition, Vec3(3, last ? 10.0f : 42.0f, -7));
        EXPECT_EQ(state.rawOrientation, Quat::euler({10, 20, 0}));
    }
}

// Through the pipeline: the follow target's height never reaches the result.
TEST(CustomLockCameraY, HoldsTheVirtualCameraHeightWhateverTheTargetDoes) {
    engine::World world;
    auto& target = world.scene().createObject("Target");
    auto& o = world.scene().createObject("Virtual Camera");
    auto& vcam = o.addComponent<engine::VirtualCamera>();
    vcam.follow = &target.transform();
    o.addComponent<CustomLockCameraY>().m_YPosition = 4;
    // One target height lies below the locked 4 and one above it, so the lock must work in both
    // directions and is not just a lower or upper limit.
    for (float height : {0.0f, 25.0f}) {
        target.transform().setPosition({1, height, 2});
        EXPECT_FLOAT_EQ(vcam.updateState(kDt).rawPosition.y, 4);
    }
}

}  // namespace

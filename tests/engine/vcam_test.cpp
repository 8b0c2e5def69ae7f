// Virtual cameras: the pipeline with its extension hook, a height lock at the
// final stage, and the brain choosing the highest-priority live camera.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/vcam/virtual_camera.h"
#include "engine/vcam/virtual_camera_brain.h"
#include "engine/vcam/virtual_camera_extension.h"

using namespace engine;

namespace {

// The real frame time handed to the world; extensions see it after the clock's time scale is
// applied.
constexpr float kFrame = 0.02f;

// Notes each callback so a test can look back at a frame stage by stage. What it sees depends on
// where it stands among the extensions of its camera.
struct Recorder : VirtualCameraExtension {
    // The state is kept by value, because the pipeline goes on changing the one it passes by
    // reference.
    struct Call { CameraStage stage; CameraState state; float dt; };
    std::vector<Call> calls;
    void PostPipelineStageCallback(VirtualCamera&, CameraStage stage, CameraState& state, float dt) override {
        calls.push_back({stage, state, dt});
    }
};

// Pins the height of the result at the final stage, as the game's sniper scene does.
struct LockHeight : VirtualCameraExtension {
    float m_YPosition = 10;
    void PostPipelineStageCallback(VirtualCamera&, CameraStage stage, CameraState& state, float) override {
        // Acting only at the last stage leaves the aim as it was worked out from the unlocked
        // position.
        if (stage == CameraStage::Finalize) state.rawPosition.y = m_YPosition;
    }
};

class VcamTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        mainObject.setTag("MainCamera");
    }
    // The order of these calls matters to the tests: of two cameras with equal priority, the one
    // enabled last wins.
    VirtualCamera& addVcam(const char* name, int priority, Vec3 at) {
        GameObject& o = scene.createObject(name);
        o.transform().setPosition(at);
        auto& v = o.addComponent<VirtualCamera>();
        v.priority = priority;
        return v;
    }

    // Each member below is built from one above it, so the order of declaration has to stay.
    World world;
    Scene& scene = world.scene();
    GameObject& mainObject = scene.createObject("Main Camera");
    Camera& mainCamera = mainObject.addComponent<Camera>();
    GameObject& target = scene.createObject("Player");
};

TEST_F(VcamTest, ExtensionsRunAfterEveryStageOncePerFrameInOrder) {
    VirtualCamera& vcam = addVcam("CM vcam", 10, {0, 0, 0});
    Recorder& recorder = vcam.gameObject().addComponent<Recorder>();
    Recorder& disabled = vcam.gameObject().addComponent<Recorder>();
    disabled.setEnabled(false);
    // Half speed turns the frame of 0.02 into 0.01, which shows that extensions get scaled time.
    world.clock().timeScale = 0.5f;
    world.run(2, kFrame);
    const std::vector<CameraStage> order = {CameraStage::Body, CameraStage::Aim, CameraStage::Noise, CameraStage::Finalize};
    // Two frames of four stages each make eight calls, and i % 4 below picks the stage within a
    // frame.
    ASSERT_EQ(recorder.calls.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(recorder.calls[i].stage, order[i % 4]) << i;
        EXPECT_FLOAT_EQ(recorder.calls[i].dt, 0.01f);  // scaled frame time
    }
    EXPECT_TRUE(disabled.calls.empty());
}

TEST_F(VcamTest, HeightLockAtTheFinalStageChangesOnlyTheFinalPosition) {
    target.transform().setPosition({3, 0.5f, 7});
    VirtualCamera& vcam = addVcam("CM vcam", 10, {0, 0, 0});
    vcam.follow = &target.transform();
    vcam.lookAt = &target.transform();
    vcam.followOffset = {0, 2, -5};
    vcam.fieldOfView = 40;
    // The order in which the three extensions are added is the point: at the final stage the first
    // recorder runs before the height lock and the second after it.
    Recorder& before = vcam.gameObject().addComponent<Recorder>();
    vcam.gameObject().addComponent<LockHeight>();
    Recorder& after = vcam.gameObject().addComponent<Recorder>();

    for (float height : {0.5f, -20.0f, 80.0f}) {  // whatever the target does
        // Cleared for each height so that indices 0 to 3 are the stages of this one frame.
        before.calls.clear();
        after.calls.clear();
        target.transform().setPosition({3, height, 7});
        world.step(kFrame);
        // The offset is added along the world axes: a target at (3, h, 7) puts the camera at (3, h
        // + 2, 2).
        Vec3 placed = Vec3(3, height, 7) + vcam.followOffset;
        // The expected aim starts from the unlocked position. Its direction is (0, -2, 5) at every
        // height, so the rotation must not follow the lock.
        Quat aimed = Quat::lookRotation(Vec3(3, height, 7) - placed);
        for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(after.calls[i].state.rawPosition == placed) << i;
        EXPECT_TRUE(before.calls[3].state.rawPosition == placed);
        // Only y is replaced; x and z still come from following the target.
        EXPECT_TRUE(after.calls[3].state.rawPosition == Vec3(3, 10, 2));
        EXPECT_TRUE(after.calls[3].state.rawOrientation == aimed);
        // The main camera takes the result after the extensions, so it gets the locked height too.
        EXPECT_TRUE(mainObject.transform().position() == Vec3(3, 10, 2)) << height;
        EXPECT_TRUE(mainObject.transform().rotation() == aimed);
        EXPECT_FLOAT_EQ(mainCamera.fieldOfView, 40);
    }
}

TEST_F(VcamTest, TheHighestPriorityLiveCameraWins) {
    VirtualCamera& wide = addVcam("wide", 10, {1, 0, 0});
    VirtualCamera& scope = addVcam("scope", 20, {2, 0, 0});
    VirtualCamera& spare = addVcam("spare", 10, {3, 0, 0});
    struct Case { const char* change; std::function<void()> apply; VirtualCamera* expected; };
    // The changes add up, since no case undoes the one before. In the last, the scope camera
    // returns with priority 5 and loses to the spare camera, now at 30.
    std::vector<Case> cases = {
        {"higher priority", [] {}, &scope},
        {"winner disabled", [&] { scope.setEnabled(false); }, &spare},  // equal priority: enabled last
        {"tie re-enabled", [&] { wide.setEnabled(false); wide.setEnabled(true); }, &wide},
        {"object inactive", [&] { wide.gameObject().setActive(false); }, &spare},
        {"priority raised", [&] { scope.setEnabled(true); scope.priority = 5; spare.priority = 30; }, &spare},
    };
    for (auto& c : cases) {
        c.apply();
        world.step(kFrame);
        EXPECT_EQ(world.system<VirtualCameraBrain>().activeCamera(), c.expected) << c.change;
        // The main camera is at the winner's position in the same step, with no gradual move
        // between cameras.
        EXPECT_TRUE(mainObject.transform().position() == c.expected->transform().position()) << c.change;
    }
    // The wide camera's object is already inactive, so after these two lines none of the three is
    // live.
    spare.gameObject().setActive(false);
    scope.setEnabled(false);
    // A spot no virtual camera occupies, so any move by the brain would show.
    mainObject.transform().setPosition({9, 9, 9});
    world.step(kFrame);  // no live camera: the main camera stays where it is
    EXPECT_TRUE(mainObject.transform().position() == Vec3(9, 9, 9));
}

}  // namespace

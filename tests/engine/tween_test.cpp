// Tweens: the game's own cases (reload bar, spin bar, loading spinner), easing,
// loops, pause, scaled time, target lifetime and failing callbacks.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/log/log.h"
#include "engine/math/scalar.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

// One second is 50 frames at this length, which the frame counts in the tests rely on.
constexpr float kFrame = 0.02f;

// A value bar stand-in: a component holding one float.
struct Bar : Component {
    float value = 0;
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        log::takeCaptured();
    }
    int errorCount() {
        int n = 0;
        for (auto& l : log::takeCaptured()) n += l.level == log::Level::Error;
        return n;
    }
    // Steps whole frames of kFrame real seconds.
    void advance(float seconds) { world.run(int(std::lround(seconds / kFrame)), kFrame); }
    // Both lambdas hold the bar by reference. The bar is also the tween's target, so destroying it
    // ends the tween before the reference can be used again.
    Tween barTo(Bar& bar, float end, float duration) {
        return Tweens::floatTo(bar, [&bar] { return bar.value; }, [&bar](float v) { bar.value = v; }, end, duration);
    }

    World world;
    Scene& scene = world.scene();
    // These references depend on the members above them, so the declaration order matters.
    GameObject& object = scene.createObject("object");
    Transform& t = object.transform();
};

TEST_F(TweenTest, ReloadBarFillsInTwoSecondsAndCompletesOnce) {
    Bar& bar = object.addComponent<Bar>();
    int completions = 0;
    float timeAtCompletion = -1;
    barTo(bar, 1, 2).ease(Ease::Linear).onComplete([&] {
        ++completions;
        timeAtCompletion = world.clock().time;
    });
    advance(1.0f);
    EXPECT_NEAR(bar.value, 0.5f, 1e-4);
    // These frames bring the total to 99, or 1.98 s, so the bar stands near 0.99. The hundredth
    // frame completes it.
    world.run(49, kFrame);
    EXPECT_LT(bar.value, 1.0f);
    EXPECT_EQ(completions, 0);
    world.step(kFrame);
    // The comparison is exact because the last frame must write the end value itself, not a sum
    // that comes close to it.
    EXPECT_EQ(bar.value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(timeAtCompletion, 2.0f, 1e-4);
    advance(1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, SpinBarSwingsBackAndForthBetweenItsEnds) {
    t.setLocalPosition({-288, 5, 0});
    int updates = 0;
    float lowest = 0, highest = 0;
    // A loop count of -1 repeats without end, so the tween is still playing after the last sample.
    Tween swing = Tweens::moveLocalX(t, 288, 1).ease(Ease::Linear).loops(-1, LoopType::Yoyo).onUpdate([&] {
        ++updates;
        lowest = std::min(lowest, t.localPosition().x);
        highest = std::max(highest, t.localPosition().x);
    });
    struct Sample { float at, x; };
    float now = 0;
    // One pass covers 576 units in one second. At 2.2 s the third pass is 0.2 s old, so x = -288 +
    // 576 * 0.2 = -172.8.
    for (Sample s : {Sample{0.5f, 0}, {1.0f, 288}, {1.5f, 0}, {2.0f, -288}, {2.2f, -172.8f}, {3.0f, 288}}) {
        advance(s.at - now);
        now = s.at;
        EXPECT_NEAR(t.localPosition().x, s.x, 1e-2) << "at " << s.at << " s";
    }
    EXPECT_EQ(t.localPosition().y, 5);  // only the one axis moves
    // Three seconds are 150 frames, with one update in each, including the frames where the
    // direction turns.
    EXPECT_EQ(updates, 150);
    EXPECT_GE(lowest, -288.0f);
    EXPECT_LE(highest, 288.0f);
    EXPECT_TRUE(swing.isPlaying());
    EXPECT_EQ(swing.completedLoops(), 3);
}

TEST_F(TweenTest, LoadingSpinnerTurnsByMinusFiftyDegreesEveryLoop) {
    Tweens::rotateTo(t, Vec3(0, 0, -50), 0.2f).ease(Ease::Linear).loops(-1, LoopType::Incremental);
    advance(0.1f);
    // Angles read back in the range from 0 to 360, so half a loop, -25 degrees, shows as 335.
    EXPECT_NEAR(t.eulerAngles().z, 360 - 25, 1e-2);
    advance(0.3f);
    EXPECT_NEAR(t.eulerAngles().z, 360 - 100, 1e-2);
    advance(3.6f);  // 20 loops: a thousand degrees, kept precise
    // Twenty loops add up to -1000 degrees, and three full turns more, 1080, bring that to 80.
    EXPECT_NEAR(t.eulerAngles().z, 80, 1e-2);
}

TEST_F(TweenTest, CountedLoopsRestartOrReturnAndCompleteOnce) {
    struct Case { LoopType type; int loops; float at15, end; };
    // At 1.5 s each tween is halfway through its second pass: 5 when restarting or returning, 10 +
    // 5 = 15 when incremental. An even number of Yoyo passes ends at the start, an odd number at
    // the far end.
    for (Case c : {Case{LoopType::Restart, 2, 5, 10}, {LoopType::Yoyo, 2, 5, 0}, {LoopType::Incremental, 2, 15, 20},
                   {LoopType::Yoyo, 3, 5, 10}}) {
        GameObject& o = scene.createObject("looper");
        int completions = 0;
        Tweens::moveLocalZ(o.transform(), 10, 1).ease(Ease::Linear).loops(c.loops, c.type).onComplete([&] { ++completions; });
        advance(1.5f);
        EXPECT_NEAR(o.transform().localPosition().z, c.at15, 1e-3) << int(c.type) << " x" << c.loops;
        // The total of 4.5 s outlasts the longest case, three loops of one second. The tween has
        // to finish within this iteration because its callback refers to the local counter.
        advance(3.0f);
        EXPECT_NEAR(o.transform().localPosition().z, c.end, 1e-3) << int(c.type) << " x" << c.loops;
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, DefaultEasingIsOutQuad) {
    Bar& bar = object.addComponent<Bar>();
    barTo(bar, 1, 1);
    advance(0.5f);
    // No ease is set here. OutQuad gives 1 - (1 - 0.5)^2 = 0.75 at the middle, where Linear would
    // give 0.5.
    EXPECT_NEAR(bar.value, 0.75f, 1e-3);
}

TEST_F(TweenTest, EasingCurvesAreContinuousAtTheirEndsAndPassTheMiddle) {
    // The loop walks the enum by number up to InOutBounce, so a curve declared after that one
    // would not be checked here.
    for (int i = 0; i <= int(Ease::InOutBounce); ++i) {
        Ease e = Ease(i);
        std::string name = EnumNames<Ease>::get()[size_t(i)];
        // Sampling just inside the ends catches a jump that special handling of exactly 0 or 1
        // would hide. The tolerance is loose because an exponential curve starts at about 2^-10,
        // or 0.001.
        EXPECT_NEAR(evaluate(e, 1e-6f), 0, 2e-3) << name;
        EXPECT_NEAR(evaluate(e, 1 - 1e-6f), 1, 2e-3) << name;
        if (name.starts_with("InOut")) {
            EXPECT_NEAR(evaluate(e, 0.5f), 0.5f, 1e-4) << name;
        }
    }
    struct Known { Ease e; float t, v; };
    // The values follow from the curve formulas. OutSine at a third is sin(30 degrees) = 0.5, and
    // InExpo at 0.9 is 2^(10 * (0.9 - 1)) = 0.5.
    for (Known k : {Known{Ease::InQuad, 0.5f, 0.25f}, {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutQuad, 0.25f, 0.125f},
                    {Ease::OutSine, 1.0f / 3, 0.5f}, {Ease::OutBounce, 1 / 2.75f, 1.0f}, {Ease::InExpo, 0.9f, 0.5f},
                    {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InBack, 0.5f, -0.0876975f},
                    {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::OutCirc, 0.5f, 0.8660254f},
                    {Ease::InCirc, 0.5f, 0.1339746f}, {Ease::InOutCirc, 0.25f, 0.0669873f},
                    {Ease::OutElastic, 0.1f, 1.25f}, {Ease::InElastic, 0.9f, -0.25f}}) {
        EXPECT_NEAR(evaluate(k.e, k.t), k.v, 1e-4) << EnumNames<Ease>::get()[size_t(k.e)];
    }
    EXPECT_GT(evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    EXPECT_LT(evaluate(Ease::InBack, 0.2f), 0.0f);
}

TEST_F(TweenTest, RotationsTakeTheShorterWay) {
    struct Case { Vec3 from; bool quaternion; Vec3 to; float midYaw; };
    // The midpoint tells which way the turn went: from 350 to 10 the short way passes 0, while the
    // long way would pass 180. Euler and quaternion targets are both covered.
    for (Case c : {Case{{0, 350, 0}, false, {0, 10, 0}, 0}, {{0, 170, 0}, true, {0, -170, 0}, 180},
                   {{0, 10, 0}, false, {0, 350, 0}, 0}, {{0, 90, 0}, true, {0, 0, 0}, 45}}) {
        GameObject& o = scene.createObject("turner");
        o.transform().setEulerAngles(c.from);
        if (c.quaternion) Tweens::rotateTo(o.transform(), Quat::euler(c.to), 1).ease(Ease::Linear);
        else Tweens::rotateTo(o.transform(), c.to, 1).ease(Ease::Linear);
        advance(0.5f);
        // The yaw may read as slightly above 0 or slightly below 360, so the difference is taken
        // as an angle and not by plain subtraction.
        EXPECT_NEAR(deltaAngle(o.transform().eulerAngles().y, c.midYaw), 0, 1e-2) << c.from.y << " to " << c.to.y;
        advance(0.5f);
        EXPECT_TRUE(o.transform().rotation() == Quat::euler(c.to));
    }
    // The player model's turn: pitch -5, yaw to the target, no roll.
    t.setEulerAngles({0, 30, 0});
    Tweens::rotateTo(t, Vec3(-5, 120, 0), 0.5f);
    advance(0.5f);
    // The pitch of -5 reads back as 355.
    EXPECT_NEAR(t.eulerAngles().x, 355, 1e-2);
    EXPECT_NEAR(t.eulerAngles().y, 120, 1e-2);
    EXPECT_NEAR(deltaAngle(t.eulerAngles().z, 0), 0, 1e-2);
}

TEST_F(TweenTest, RelativeTweensMoveByAnOffset) {
    t.setLocalPosition({1, 2, 3});
    Tweens::moveLocalTo(t, {0, 10, 0}, 1).relative();
    // Read as a target orientation, -360 degrees equals the start and the wheel would stand still.
    // As a relative turn it reaches -180 halfway, which reads as 180.
    Tweens::rotateLocalTo(scene.createObject("wheel").transform(), Vec3(0, 0, -360), 1).ease(Ease::Linear).relative();
    advance(0.5f);
    EXPECT_NEAR(scene.find("wheel")->transform().localEulerAngles().z, 180, 1e-2);  // a full turn, not none
    advance(0.5f);
    EXPECT_TRUE(t.localPosition() == Vec3(1, 12, 3));
}

TEST_F(TweenTest, TweensOfDifferentAxesCombine) {
    // Two tweens drive the same position at once, so each must write its own axis and leave the
    // other's value alone.
    Tweens::moveLocalX(t, -35, 0.5f).ease(Ease::Linear);
    Tweens::moveLocalY(t, 65, 0.5f).ease(Ease::Linear);
    Tweens::scaleTo(t, 1.5f, 0.5f);
    advance(0.5f);
    EXPECT_TRUE(t.localPosition() == Vec3(-35, 65, 0));
    // The single number given to scaleTo applies to all three axes.
    EXPECT_TRUE(t.localScale() == Vec3(1.5f, 1.5f, 1.5f));
}

TEST_F(TweenTest, PauseHoldsTheValueAndPlayResumes) {
    Bar& bar = object.addComponent<Bar>();
    Tween tween = barTo(bar, 1, 1).ease(Ease::Linear);
    advance(0.5f);
    tween.pause();
    EXPECT_FALSE(tween.isPlaying());
    // A paused tween is not playing but stays active, so its handle can still resume it.
    EXPECT_TRUE(tween.isActive());
    float held = bar.value;
    advance(2.0f);
    EXPECT_EQ(bar.value, held);
    tween.play();
    // This brings the played time to 0.98 s, one frame short of the end. The two seconds spent
    // paused must not count.
    advance(0.48f);
    EXPECT_TRUE(tween.isActive());
    advance(0.02f);
    EXPECT_EQ(bar.value, 1.0f);
    EXPECT_FALSE(tween.isActive());
}

TEST_F(TweenTest, SlowMotionStretchesTweens) {
    world.clock().timeScale = 0.2f;
    Bar& bar = object.addComponent<Bar>();
    Tween tween = barTo(bar, 1, 1).ease(Ease::Linear);
    // Each frame is worth 0.02 * 0.2 = 0.004 s of game time, so 249 frames reach 0.996 and the
    // 250th completes the tween.
    world.run(249, kFrame);
    EXPECT_TRUE(tween.isActive());
    EXPECT_NEAR(bar.value, 0.996f, 1e-3);
    world.step(kFrame);
    EXPECT_FALSE(tween.isActive());
}

TEST_F(TweenTest, ChainedTweensEachRunTheirWholeDuration) {
    float done = -1;
    Tweens::moveLocalX(t, -35, 0.5f).ease(Ease::Linear).onComplete([&] {
        // This starts a tween on the same transform from inside a completion callback, while the
        // tween system is still updating.
        Tweens::moveLocalX(t, 35, 0.5f).ease(Ease::Linear).onComplete([&] { done = world.clock().time; });
    });
    advance(0.5f);
    EXPECT_EQ(t.localPosition().x, -35);  // the second one starts in the next frame
    advance(0.5f);
    // The second tween takes 25 frames of its own, starting with the one after the first ended, so
    // no frame is lost or shared and the total is exactly 50.
    EXPECT_NEAR(done, 1.0f, 1e-4);
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    Bar& bar = object.addComponent<Bar>();
    GameObject& trail = scene.createObject("trail");
    int completions = 0, updates = 0;
    Tween move = Tweens::moveTo(trail.transform(), {0, 0, 10}, 1).onComplete([&] { ++completions; });
    Tween fill = barTo(bar, 1, 1).onUpdate([&] { ++updates; });
    advance(0.2f);
    scene.destroy(trail);
    scene.destroy(bar);
    world.step(kFrame);  // removal happens at the end of this frame
    // Updates may still occur in the frame that removes the bar, so the count is taken after it
    // and compared later.
    int updatesBeforeRemoval = updates;
    advance(1.0f);
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(fill.isActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, updatesBeforeRemoval);
    EXPECT_EQ(errorCount(), 0);
    // Ended tweens must also leave the system, not merely report themselves inactive.
    EXPECT_EQ(world.system<TweenSystem>().activeCount(), 0);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedOnceAndEndsOnlyItsTween) {
    GameObject& other = scene.createObject("other");
    // This one throws on its first update and the next at its end after 0.1 s, which fixes the
    // order of the two log lines checked below.
    Tween failing = Tweens::moveLocalX(t, 10, 1).onUpdate([] { throw std::runtime_error("no slider"); });
    Tween failingEnd = Tweens::moveLocalY(other.transform(), 10, 0.1f).onComplete([] { throw MissingReference("Slider"); });
    int completions = 0;
    Tween healthy = Tweens::moveLocalZ(other.transform(), 10, 1).onComplete([&] { ++completions; });
    advance(2.0f);
    auto lines = log::takeCaptured();
    // Over two seconds of frames the failing update logs a single line, because the tween ends
    // with its first exception.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("'object'"), std::string::npos);
    EXPECT_NE(lines[0].text.find("no slider"), std::string::npos);
    EXPECT_NE(lines[1].text.find("completion"), std::string::npos);
    EXPECT_FALSE(failing.isActive());
    EXPECT_EQ(completions, 1);
    // The y value is 10 because the end value is written before the completion callback throws.
    // The z tween on the same object runs on to its own end.
    EXPECT_EQ(other.transform().localPosition(), Vec3(0, 10, 10));
}

TEST_F(TweenTest, ThrowingValueSetterIsLoggedAndEndsItsTweenInsideTheFrame) {
    Bar& bar = object.addComponent<Bar>();
    auto throwing = [](float) { throw MissingReference("Slider"); };
    Tween stepped = Tweens::floatTo(bar, [] { return 0.0f; }, throwing, 1, 1);
    Tween killed = Tweens::floatTo(bar, [] { return 0.0f; }, throwing, 1, 1);
    int completions = 0;
    // Pausing keeps this tween from reaching its setter during the frames, so that the setter
    // first throws inside kill(true).
    killed.onComplete([&] { ++completions; }).pause();
    EXPECT_NO_THROW(advance(0.1f));
    EXPECT_TRUE(killed.isActive());
    EXPECT_NO_THROW(killed.kill(true));
    EXPECT_FALSE(stepped.isActive());
    EXPECT_FALSE(killed.isActive());
    // Completing by kill writes the end value first. The setter throws there, so the completion
    // callback does not run.
    EXPECT_EQ(completions, 0);
    // There is one error from the stepped tween and one from the killed tween.
    EXPECT_EQ(errorCount(), 2);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
    GameObject& other = scene.createObject("other");
    int completions = 0;
    Tween a = Tweens::moveLocalX(t, 10, 1).ease(Ease::Linear).onComplete([&] { ++completions; });
    Tweens::moveLocalY(t, 10, 1).ease(Ease::Linear).onComplete([&] { ++completions; });
    Tween b = Tweens::moveLocalX(other.transform(), 10, 1).ease(Ease::Linear).onComplete([&] { ++completions; });
    advance(0.5f);
    a.kill();
    // The x tween was already killed, so the y tween is the one left to count.
    EXPECT_EQ(Tweens::killAll(t), 1);
    // Killing with true jumps to the end value and runs the completion callback, which accounts
    // for the single completion. The tweens killed without it stay at 5, where half a second left
    // them.
    b.kill(true);
    advance(1.0f);
    EXPECT_TRUE(t.localPosition() == Vec3(5, 5, 0));
    EXPECT_NEAR(other.transform().localPosition().x, 10, 1e-4);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthFadesAndComesBack) {
    auto samples = [](uint64_t seed) {
        World w;
        w.random().seed(seed);
        Transform& cam = w.scene().createObject("Main Camera").transform();
        cam.setPosition({0, 0, -0.23f});
        Tweens::shakePosition(cam, 0.5f, 1, 10, 90, true).ease(Ease::Linear);
        std::vector<Vec3> out;
        // These 25 frames cover the whole 0.5 s, so the last sample shows the position after the
        // shake has ended.
        for (int i = 0; i < 25; ++i) {
            w.step(kFrame);
            // Subtracting the starting position leaves the shake's offset alone.
            out.push_back(cam.position() - Vec3(0, 0, -0.23f));
        }
        return out;
    };
    auto a = samples(7);
    float early = 0, late = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(a[i][axis]), 1.0f + 1e-4f);
        (i < 8 ? early : late) = std::max(i < 8 ? early : late, a[i].magnitude());
    }
    EXPECT_GT(early, 0.3f);
    EXPECT_LT(late, early);  // fading out
    EXPECT_TRUE(a.back() == Vec3::zero());
    auto again = samples(7);
    // The same seed in a fresh World must repeat the shake frame by frame.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i] == again[i]);
}

TEST_F(TweenTest, SceneLoadStopsTweensExceptOnSurvivingObjects) {
    // The builder adds nothing, so the load leaves just the objects that survive it.
    world.setSceneBuilder([](World&, const std::string&) {});
    GameObject& keeper = scene.createObject("Ad_Mob");
    GameObject& child = scene.createObject("banner", &keeper);
    // The mark is set on the parent alone, and the child's tween shows that it covers children
    // too.
    keeper.markSurvivesLoad();
    Tween doomed = Tweens::moveLocalX(t, 10, 1);
    Tween kept = Tweens::moveLocalX(child.transform(), 10, 1);
    advance(0.2f);
    world.loadSceneNow("SampleScene");
    // The handle can still be asked after its target has gone, whereas t must not be used once the
    // load has run.
    EXPECT_FALSE(doomed.isActive());
    EXPECT_TRUE(kept.isActive());
    // With the 0.2 s from before the load, the tween gets 1.2 s in total, enough for its
    // one-second duration.
    advance(1.0f);
    EXPECT_NEAR(child.transform().localPosition().x, 10, 1e-4);
}

}  // namespace

// Clock, fixed steps, delayed calls and timed routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/math/scalar.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "support/probe.h"

using namespace engine;
using enginetest::Probe;

namespace {

class Walker : public Component {
public:
    std::vector<std::string> steps;
    int fixedTicks = 0;
    bool stopSelf = false;

    void onPhysicsTick() override { ++fixedTicks; }
    void Boom() { throw std::runtime_error("bad step"); }

    // The tag is taken by value because the coroutine frame outlives the call. A reference to the
    // caller's string would dangle after the first co_await.
    Routine Patrol(std::string tag, float wait, int count) {
        for (int i = 0; i < count; ++i) {
            steps.push_back(tag + std::to_string(i) + "@" + shortestText(std::round(world().clock().time * 100) / 100));
            // This stops the routine from inside its own running step. The step carries on to the
            // co_await below and is not resumed from there, so steps ends with entry 1.
            if (stopSelf && i == 1) stopAllRoutines();
            co_await WaitForSeconds{wait};
        }
    }
    // Starts an inner routine whose first step deactivates this object, which
    // stops the outer routine while its step is still on the stack.
    Routine Outer() {
        steps.push_back("outer");
        startRoutine(DeactivateSelf(), "DeactivateSelf");
        steps.push_back("outer resumed");
        co_await WaitForSeconds{0.1f};
        steps.push_back("outer again");
    }
    Routine DeactivateSelf() {
        gameObject().setActive(false);
        co_await NextFrame{};
    }
    // Sets the flag when its frame is destroyed.
    Routine Holding(std::shared_ptr<bool> frameGone) {
        // The mark is a local of the coroutine, so it lives in the frame and its destructor runs
        // when the frame goes. The flag is shared, which lets the test read it after that.
        struct Mark {
            std::shared_ptr<bool> flag;
            ~Mark() { *flag = true; }
        } mark{std::move(frameGone)};
        co_await WaitForSeconds{1000};
    }
    // A timed wait, then a wait for the next frame, noting each resumption's frame.
    Routine WaitThenNextFrame(float wait) {
        steps.push_back("start@" + std::to_string(world().clock().frameCount));
        co_await WaitForSeconds{wait};
        steps.push_back("waited@" + std::to_string(world().clock().frameCount));
        co_await NextFrame{};
        steps.push_back("next@" + std::to_string(world().clock().frameCount));
    }
    Routine Failing() {
        steps.push_back("before");
        co_await NextFrame{};
        // The throw comes after a wait, so the exception surfaces while the world is stepping and
        // not inside startRoutine.
        throw std::runtime_error("routine broke");
    }
};
// Delayed calls look operations up by name, so schedule("Boom") depends on this entry.
LONGSHOT_REGISTER_COMPONENT(Walker) { type.op("Boom", &Walker::Boom); }

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // Taking the captured lines here discards what an earlier test logged, so later counts
        // cover this test alone.
        log::takeCaptured();
        Probe::journal = std::make_shared<enginetest::Journal>();
    }
    // The step count is rounded, not truncated, so a quotient just below a whole number does not
    // lose a frame. Halves round up: 0.15 s at 0.1 s per step gives two steps.
    void runFor(float seconds, float dt = 0.1f) {
        for (int i = 0; i < int(std::lround(seconds / dt)); ++i) world.step(dt);
    }
    // Counting takes the captured lines away, so a second call sees just the errors logged since
    // the first.
    int errorCount() {
        int n = 0;
        for (auto& l : log::takeCaptured()) n += l.level == log::Level::Error;
        return n;
    }
    World world;
    // Members initialize in declaration order, so world has to stay above this reference.
    Scene& scene = world.scene();
};

TEST_F(TimeTest, GameTimeFollowsTheTimeScale) {
    world.clock().timeScale = 0.2f;
    world.step(0.5f);
    EXPECT_FLOAT_EQ(world.clock().deltaTime, 0.1f);
    EXPECT_FLOAT_EQ(world.clock().unscaledDeltaTime, 0.5f);
    EXPECT_FLOAT_EQ(world.clock().time, 0.1f);
    EXPECT_FLOAT_EQ(world.clock().unscaledTime, 0.5f);
}

TEST_F(TimeTest, TheClockDoesNotDriftOverALongRun) {
    // Summed in float, this many frames read about 3,331 s instead of 3,333.33.
    world.run(200000, 1.0f / 60);
    EXPECT_NEAR(world.clock().time, 200000 / 60.0, 0.01);
    EXPECT_NEAR(world.clock().unscaledTime, 200000 / 60.0, 0.01);
    // Fixed time advances in whole steps and may lag game time by almost one of them. The
    // tolerance of 0.03 leaves room for one 0.02 s step.
    EXPECT_NEAR(world.clock().fixedTime, 200000 / 60.0, 0.03);
}

TEST_F(TimeTest, FixedStepsAccumulateGameTime) {
    Walker& w = scene.createObject("w").addComponent<Walker>();
    world.step(0.0f);  // level start
    runFor(1.0f, 0.05f);
    // Fifty ticks in one second means a fixed step of 0.02 s. Each 0.05 s frame holds two and a
    // half of them, so the remainder has to carry over between frames.
    EXPECT_EQ(w.fixedTicks, 50);
    world.clock().timeScale = 0.5f;
    runFor(1.0f, 0.05f);
    // At half speed one real second adds 0.5 s of game time, which is 25 more ticks.
    EXPECT_EQ(w.fixedTicks, 75);
}

TEST_F(TimeTest, DelayedCallsRunOnceByNameInGameTime) {
    GameObject& o = scene.createObject("o");
    Probe& p = o.addComponent<Probe>();
    p.schedule("Ping", 0.3f);
    // A second call under the same name is added beside the first and does not replace it. The
    // shorter delay runs first although it was scheduled later.
    p.schedule("Ping", 0.1f);
    EXPECT_TRUE(p.isScheduled("Ping"));
    runFor(0.2f);
    EXPECT_EQ(std::count(Probe::journal->lines.begin(), Probe::journal->lines.end(), "o.Ping"), 1);
    runFor(0.2f);
    EXPECT_EQ(std::count(Probe::journal->lines.begin(), Probe::journal->lines.end(), "o.Ping"), 2);
    runFor(1.0f);
    EXPECT_EQ(std::count(Probe::journal->lines.begin(), Probe::journal->lines.end(), "o.Ping"), 2);
    EXPECT_FALSE(p.isScheduled("Ping"));
}

TEST_F(TimeTest, ADelayedCallRunsAtItsSchedulingTimePlusTheDelay) {
    GameObject& o = scene.createObject("o");
    Probe& p = o.addComponent<Probe>();
    runFor(1.0f);  // game time 1.0
    p.schedule("Ping", 0.5f);
    runFor(0.4f);
    EXPECT_FALSE(Probe::journal->has("o.Ping"));  // 1.4 < 1.5
    // Game time goes to 1.6, clear of the due time 1.5, so the check does not hang on float
    // rounding at the boundary.
    runFor(0.2f);
    EXPECT_TRUE(Probe::journal->has("o.Ping"));
}

TEST_F(TimeTest, DelayedCallsSurviveDeactivationAndDieWithTheComponent) {
    GameObject& a = scene.createObject("a");
    a.addComponent<Probe>().schedule("Ping", 0.2f);
    // The object goes inactive before the call is due, and the call must still run.
    a.setActive(false);
    GameObject& b = scene.createObject("b");
    b.addComponent<Probe>().schedule("Ping", 0.2f);
    scene.destroy(b);
    runFor(0.5f);
    EXPECT_TRUE(Probe::journal->has("a.Ping"));
    EXPECT_FALSE(Probe::journal->has("b.Ping"));
}

TEST_F(TimeTest, DelayedCallFailuresAreLoggedAndUnknownNamesReported) {
    Walker& w = scene.createObject("w").addComponent<Walker>();
    // A delay of zero still waits for the next world step. Both entries come due in that step, and
    // the log keeps the order in which they were scheduled.
    w.schedule("Boom", 0);
    w.schedule("No_Such_Op", 0);
    world.step(0.1f);
    auto lines = log::takeCaptured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("Boom failed: bad step"), std::string::npos);
    EXPECT_NE(lines[1].text.find("unknown operation 'No_Such_Op'"), std::string::npos);
}

TEST_F(TimeTest, RoutinesRunTheirFirstStepAtOnceThenAfterEachWait) {
    Walker& w = scene.createObject("w").addComponent<Walker>();
    w.startRoutine(w.Patrol("p", 0.25f, 3), "Patrol");
    // No step has run yet, so this entry shows that startRoutine itself runs the body up to its
    // first wait.
    EXPECT_EQ(w.steps, (std::vector<std::string>{"p0@0"}));
    runFor(1.0f);
    // A wait ends on the first frame at or past its due time, and the next one counts from that
    // frame. With 0.1 s frames, 0.25 resumes at 0.3, and 0.3 + 0.25 = 0.55 resumes at 0.6.
    // Counting from 0.25 would give 0.5 instead.
    EXPECT_EQ(w.steps, (std::vector<std::string>{"p0@0", "p1@0.3", "p2@0.6"}));
}

TEST_F(TimeTest, AWaitForTheNextFrameAfterATimedWaitResumesOnTheVeryNextFrame) {
    Walker& w = scene.createObject("w").addComponent<Walker>();
    w.startRoutine(w.WaitThenNextFrame(0.25f), "WaitThenNextFrame");
    runFor(1.0f);
    ASSERT_EQ(w.steps.size(), 3u);
    int waited = std::stoi(w.steps[1].substr(w.steps[1].find('@') + 1));
    int next = std::stoi(w.steps[2].substr(w.steps[2].find('@') + 1));
    // Resuming in the same pass would give an equal frame number, and queueing one pass too late
    // would give waited + 2.
    EXPECT_EQ(next, waited + 1);
}

TEST_F(TimeTest, SeveralRoutinesLiveOnOneComponent) {
    Walker& w = scene.createObject("w").addComponent<Walker>();
    w.startRoutine(w.Patrol("a", 0.2f, 2));
    w.startRoutine(w.Patrol("b", 0.3f, 2));
    EXPECT_EQ(world.scheduler().runningRoutines(w), 2);
    runFor(1.0f);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"a0@0", "b0@0", "a1@0.2", "b1@0.3"}));
    // Patrol waits once more after its last entry, so the routines end at about 0.4 s and 0.6 s,
    // well within the second that was run.
    EXPECT_EQ(world.scheduler().runningRoutines(w), 0);
}

TEST_F(TimeTest, DeactivationStopsRoutinesAndARoutineMayStopItself) {
    GameObject& o = scene.createObject("o");
    Walker& w = o.addComponent<Walker>();
    w.startRoutine(w.Patrol("p", 0.1f, 10));
    runFor(0.15f);
    o.setActive(false);
    // The count is taken after deactivation, so the test does not depend on how many steps ran
    // before it.
    size_t seen = w.steps.size();
    runFor(1.0f);
    EXPECT_EQ(w.steps.size(), seen);

    GameObject& o2 = scene.createObject("o2");
    Walker& w2 = o2.addComponent<Walker>();
    w2.stopSelf = true;
    w2.startRoutine(w2.Patrol("s", 0.1f, 10));
    runFor(1.0f);
    EXPECT_EQ(w2.steps.size(), 2u);
}

TEST_F(TimeTest, ARoutineStoppedByTheRoutineItStartedFinishesItsStepAndEnds) {
    GameObject& o = scene.createObject("o");
    Walker& w = o.addComponent<Walker>();
    w.startRoutine(w.Outer(), "Outer");
    EXPECT_EQ(w.steps, (std::vector<std::string>{"outer", "outer resumed"}));
    // Both routines are already gone from the count here, although Outer was still executing when
    // the inner one deactivated the object. Its frame had to stay alive until that step reached
    // its wait.
    EXPECT_EQ(world.scheduler().runningRoutines(w), 0);
    // Reactivating the object must not revive the stopped routine, so "outer again" is not
    // recorded.
    o.setActive(true);
    runFor(0.5f);
    EXPECT_EQ(w.steps.size(), 2u);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(TimeTest, DestroyingAComponentEndsItsRoutineFramesAtOnce) {
    struct Case {
        const char* name;
        bool destroyObject;
    };
    for (Case c : {Case{"object destroyed", true}, Case{"component destroyed", false}}) {
        SCOPED_TRACE(c.name);
        GameObject& o = scene.createObject("o");
        Walker& w = o.addComponent<Walker>();
        auto frameGone = std::make_shared<bool>(false);
        w.startRoutine(w.Holding(frameGone), "Holding");
        if (c.destroyObject) scene.destroy(o);
        else scene.destroy(w);
        // The step lets the pending destruction take effect. Holding waits 1000 s, so its frame
        // can't have ended by running to completion.
        world.step(0.1f);
        EXPECT_TRUE(*frameGone);
    }
}

TEST_F(TimeTest, AFailingRoutineStepIsLoggedAndEndsThatRoutine) {
    Walker& w = scene.createObject("w").addComponent<Walker>();
    w.startRoutine(w.Failing(), "Failing");
    world.step(0.1f);
    // The first step resumes the routine and it throws. This second one would add another error if
    // the failed routine were resumed again.
    world.step(0.1f);
    EXPECT_EQ(errorCount(), 1);
    EXPECT_EQ(world.scheduler().runningRoutines(w), 0);
}

TEST_F(TimeTest, TheSameInputsGiveTheSameRun) {
    // Each run builds its own World, so the seed and the step sizes are the only inputs that the
    // draws share.
    auto run = [](uint64_t seed) {
        World w;
        w.random().seed(seed);
        std::vector<int> draws;
        for (int i = 0; i < 5; ++i) {
            w.step(1.0f / 60);
            draws.push_back(w.random().range(0, 100));
        }
        return draws;
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

}  // namespace

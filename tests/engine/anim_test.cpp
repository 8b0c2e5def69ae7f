// Animator state machines: triggers, exit-time chains, events once per loop,
// the enabled flag and controller swaps, on an enemy-like controller.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Receives the firing animation's events.
struct Shooter : Component {
    // The clock's time at each shot, which is the end of the frame that crossed the event, not the
    // event's own time.
    std::vector<float> shots;
    void Fire_Particle() { shots.push_back(world().clock().time); }
    void Jam() { throw std::runtime_error("jammed"); }
};

// Another receiver on the same object.
struct Recoil : Component {
    int kicks = 0;
    void Fire_Particle() { ++kicks; }
};

}  // namespace

// Clip events name their operation as text, and these registered names are what they are matched
// against. Only Shooter offers Jam.
LONGSHOT_REGISTER_COMPONENT(Shooter) { type.op("Fire_Particle", &Shooter::Fire_Particle).op("Jam", &Shooter::Jam); }
LONGSHOT_REGISTER_COMPONENT(Recoil) { type.op("Fire_Particle", &Recoil::Fire_Particle); }

namespace {

constexpr float kFrame = 0.02f;

// A state gives its name, length in seconds, whether it loops, and its events; a transition gives
// from-state, trigger and to-state. An empty from-state means any state, and an empty trigger
// waits for the state's end. Tests reach Fire as states[2] and its any-state transition as
// transitions[2], so the order matters.
std::shared_ptr<AnimatorController> enemyController() {
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Idle";
    c->states = {
        {"Idle", 1, true, {}, ""},
        {"Walk", 1, true, {}, ""},
        {"Fire", 0.5f, true, {{0.25f, "Fire_Particle"}}, ""},
        {"Sit_Idle", 1, true, {}, ""},
        {"Stand_Up", 0.6f, false, {}, ""},
    };
    c->transitions = {
        {"", "Walk", "Walk"},
        {"", "Idle", "Idle"},
        {"", "Fire", "Fire"},
        {"", "Sit_Idle", "Sit_Idle"},
        {"Sit_Idle", "Stand_Up", "Stand_Up"},
        {"Stand_Up", "", "Fire"},
    };
    return c;
}

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        log::takeCaptured();
        animator.controller = controller;
    }
    // Rounds to whole frames, since a quotient such as 0.56 / 0.02 may land just under 28 and lose
    // one by truncation.
    void advance(float seconds) { world.run(int(std::lround(seconds / kFrame)), kFrame); }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : log::takeCaptured())
            if (l.level == log::Level::Error) out.push_back(l.text);
        return out;
    }

    // Members are built in this order: the enemy needs the world, and both components need the
    // enemy.
    World world;
    std::shared_ptr<AnimatorController> controller = enemyController();
    GameObject& enemy = world.scene().createObject("Terrorist");
    Shooter& shooter = enemy.addComponent<Shooter>();
    Animator& animator = enemy.addComponent<Animator>();
};

TEST_F(AnimTest, TriggersMoveFromAStateOrFromAnyState) {
    EXPECT_EQ(animator.currentStateName(), "Idle");  // entry state at once
    animator.fireTrigger("Walk");
    world.step(kFrame);
    EXPECT_EQ(animator.currentStateName(), "Walk");
    EXPECT_FALSE(animator.isTriggerSet("Walk"));  // used up

    // "Stand_Up" only leaves "Sit_Idle": it waits, still set, until the enemy sits.
    animator.fireTrigger("Stand_Up");
    advance(1.0f);
    EXPECT_EQ(animator.currentStateName(), "Walk");
    EXPECT_TRUE(animator.isTriggerSet("Stand_Up"));
    animator.fireTrigger("Sit_Idle");
    world.step(kFrame);
    EXPECT_EQ(animator.currentStateName(), "Sit_Idle");
    // The step above took one transition only; the waiting Stand_Up trigger is used in the next.
    world.step(kFrame);
    EXPECT_EQ(animator.currentStateName(), "Stand_Up");
    EXPECT_FALSE(animator.isTriggerSet("Stand_Up"));

    animator.fireTrigger("Idle");
    animator.clearTrigger("Idle");
    world.step(kFrame);
    EXPECT_EQ(animator.currentStateName(), "Stand_Up");
}

TEST_F(AnimTest, ATriggerToTheCurrentStateRestartsItOnlyWhenAllowed) {
    for (bool toSelf : {false, true}) {
        controller->transitions[2].canTransitionToSelf = toSelf;
        animator.play("Fire");
        advance(0.2f);
        animator.fireTrigger("Fire");
        world.step(kFrame);
        // 0.2 s plus one frame is 0.22 s, or 0.44 of the loop; a restart leaves just the one
        // frame, 0.04.
        EXPECT_NEAR(animator.normalizedTime(), toSelf ? 0.04f : 0.44f, 1e-4) << toSelf;
        EXPECT_EQ(animator.isTriggerSet("Fire"), !toSelf);
        // A refused trigger stays set, and would otherwise carry over into the round that allows
        // the restart.
        animator.clearTrigger("Fire");
    }
}

TEST_F(AnimTest, ExitTimeChainsStandUpIntoFiring) {
    animator.play("Sit_Idle");
    animator.fireTrigger("Stand_Up");
    world.step(kFrame);
    EXPECT_EQ(animator.currentStateName(), "Stand_Up");
    // With the frame above this makes 0.58 s of 0.6, so the state has not ended yet.
    advance(0.56f);
    EXPECT_EQ(animator.currentStateName(), "Stand_Up");
    EXPECT_NEAR(animator.normalizedTime(), 0.966f, 1e-3);
    // At 0.62 s the state has ended and Fire is already 0.02 s in.
    advance(0.04f);
    EXPECT_EQ(animator.currentStateName(), "Fire");
    // The time past the end carries into the next state, so its first shot is on time.
    advance(0.24f);
    ASSERT_EQ(shooter.shots.size(), 1u);
    // Entered in the first frame and played through it: up at 0.6 s, shot 0.25 s later.
    EXPECT_NEAR(shooter.shots[0], 0.86f, 1e-3);
}

TEST_F(AnimTest, AFiringLoopShootsOncePerLoopAtTheEventTime) {
    Recoil& recoil = enemy.addComponent<Recoil>();
    animator.fireTrigger("Fire");
    world.step(kFrame);  // enters "Fire" and plays its first frame
    advance(2.0f);
    // The 2.02 s played cover the events at 0.25, 0.75, 1.25 and 1.75 s; each is heard at the end
    // of its frame, so 0.25 reads as 0.26.
    ASSERT_EQ(shooter.shots.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(shooter.shots[i], 0.26f + 0.5f * float(i), 1e-3) << i;
    EXPECT_EQ(recoil.kicks, 4);  // every component with the operation hears it
    EXPECT_TRUE(errors().empty());

    // One long frame across several loops fires each of them.
    world.step(1.0f);
    // From 2.02 to 3.02 s the events at 2.25 and 2.75 s are passed, adding two shots.
    EXPECT_EQ(shooter.shots.size(), 6u);
}

TEST_F(AnimTest, EventFailuresAreLoggedAndTheAnimatorGoesOn) {
    Recoil& recoil = enemy.addComponent<Recoil>();
    // Jam throws and Reload has no receiver; the event after them shows that a failure stops
    // neither the later events nor the next loop. Over two loops the errors come as Jam, Reload,
    // Jam.
    controller->states[2].events = {{0.1f, "Jam"}, {0.2f, "Reload"}, {0.3f, "Fire_Particle"}};
    animator.play("Fire");
    advance(1.0f);
    auto lines = errors();
    // Two jams, each logged; the missing receiver only once.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("Jam"), std::string::npos);
    EXPECT_NE(lines[0].find("jammed"), std::string::npos);
    EXPECT_NE(lines[1].find("'Reload' has no receiver"), std::string::npos);
    EXPECT_EQ(recoil.kicks, 2);
}

TEST_F(AnimTest, ADisabledAnimatorOrAnInactiveObjectStandsStill) {
    animator.play("Fire");
    advance(0.1f);
    animator.setEnabled(false);
    advance(1.0f);
    EXPECT_NEAR(animator.normalizedTime(), 0.2f, 1e-4);
    // The object goes inactive before the animator is enabled again, so each of the two conditions
    // is tested on its own.
    enemy.setActive(false);
    animator.setEnabled(true);
    advance(1.0f);
    EXPECT_NEAR(animator.normalizedTime(), 0.2f, 1e-4);
    // The 0.1 s played falls short of the event at 0.25 s; either second of standing still would
    // have passed it.
    EXPECT_TRUE(shooter.shots.empty());
    enemy.setActive(true);
    advance(0.1f);
    EXPECT_NEAR(animator.normalizedTime(), 0.4f, 1e-4);
}

TEST_F(AnimTest, SwappingTheControllerStartsAtItsEntry) {
    auto rpg = enemyController();
    rpg->entry = "Walk";
    animator.fireTrigger("Fire");
    world.step(kFrame);
    animator.setController(rpg);
    EXPECT_EQ(animator.currentStateName(), "Walk");
    EXPECT_NEAR(animator.normalizedTime(), 0, 1e-6);

    // Assigning the field (as scene data or game code may) swaps too.
    auto other = enemyController();
    other->entry = "Sit_Idle";
    animator.controller = other;
    EXPECT_EQ(animator.currentStateName(), "Sit_Idle");
    world.step(kFrame);
    EXPECT_EQ(animator.currentStateName(), "Sit_Idle");

    animator.controller = nullptr;
    world.step(kFrame);
    EXPECT_EQ(animator.currentStateName(), "");
}

TEST_F(AnimTest, PlayJumpsToAStateAndRefusesUnknownOnes) {
    animator.play("Stand_Up");
    EXPECT_EQ(animator.currentStateName(), "Stand_Up");
    animator.play("Dance");
    EXPECT_EQ(animator.currentStateName(), "Stand_Up");
    auto lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'Dance'"), std::string::npos);
}

TEST_F(AnimTest, ControllerProblemsSayWhere) {
    EXPECT_TRUE(controller->problems().empty());
    struct Case { void (*spoil)(AnimatorController&); const char* expected; };
    // Each case breaks one rule in a fresh controller, and exactly one problem must name the
    // place. The duplicate Idle is state 5 because five states come before it; the loop case fails
    // because a transition without a trigger waits for an end that a looping state never reaches.
    for (Case c : {Case{[](AnimatorController& a) { a.entry = "Run"; }, "entry state 'Run'"},
                   {[](AnimatorController& a) { a.states.push_back({"Idle", 1, true, {}, ""}); }, "state 5 'Idle': the name is used twice"},
                   {[](AnimatorController& a) { a.transitions[0].to = "Wlak"; }, "transition 0: to-state 'Wlak'"},
                   {[](AnimatorController& a) { a.transitions.push_back({"Walk", "", "Idle"}); }, "'Walk' loops and never ends"},
                   {[](AnimatorController& a) { a.states[2].events[0].operation.clear(); }, "state 2 'Fire': event 0 names no operation"}}) {
        auto broken = enemyController();
        c.spoil(*broken);
        auto problems = broken->problems();
        ASSERT_EQ(problems.size(), 1u) << c.expected;
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    }
}

// A channel whose keys all hold one value is sampled once; one that differs
// only in its last key is not mistaken for such a channel.
TEST(AnimationClipSampling, ChannelsHeldStillAndChannelsThatMoveLateSampleAsKeyed) {
    AnimationClip clip;
    clip.length = 2;
    // Keys sit at 0, 1 and 2 s, and the values lie flat, key after key: three numbers for a
    // translation or scale, four for a rotation.
    auto channel = [](int node, AnimationChannel::Path path, std::vector<float> values) {
        AnimationChannel c;
        c.node = node;
        c.path = path;
        c.times = {0, 1, 2};
        c.values = std::move(values);
        return c;
    };
    Quat turned = Quat::angleAxis(90, Vec3::up());
    // Rotation and scale hold through the first two keys and change only in the last, so comparing
    // just those two would take them for still channels.
    clip.channels = {
        channel(0, AnimationChannel::Path::Translation, {1, 2, 3, 1, 2, 3, 1, 2, 3}),
        channel(0, AnimationChannel::Path::Rotation, {0, 0, 0, 1, 0, 0, 0, 1, turned.x, turned.y, turned.z, turned.w}),
        channel(1, AnimationChannel::Path::Scale, {2, 2, 2, 2, 2, 2, 2, 2, 5}),
    };
    struct Case {
        float time;
        float turnedDegrees;  // of node 0 from its start
        float scaleZ;         // of node 1
    };
    // At 1.5 s the sample is halfway between the last two keys: 45 of 90 degrees, and 2 + (5 - 2)
    // * 0.5 = 3.5.
    for (Case c : {Case{0, 0, 2}, Case{1, 0, 2}, Case{1.5f, 45, 3.5f}, Case{2, 90, 5}}) {
        std::vector<NodePose> pose(2);
        clip.sample(c.time, pose);
        EXPECT_TRUE(pose[0].position == Vec3(1, 2, 3)) << c.time;
        EXPECT_EQ(pose[0].keyed, NodePose::kPosition | NodePose::kRotation) << c.time;
        EXPECT_NEAR(angle(pose[0].rotation, Quat::identity()), c.turnedDegrees, 0.01f) << c.time;
        EXPECT_EQ(pose[1].keyed, NodePose::kScale) << c.time;
        EXPECT_FLOAT_EQ(pose[1].scale.x, 2) << c.time;
        EXPECT_FLOAT_EQ(pose[1].scale.z, c.scaleZ) << c.time;
    }
}

}  // namespace

/*
 * Feeds raw touch and mouse events into a world's input system and checks what a reader sees after
 * each step. Events given before frame() take effect when the world steps, which sets phases,
 * deltas and pointer edges, so expectations come after a frame() call. Touches and the mouse share
 * one pointer, and a touch outranks the mouse.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/input/input.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

struct InputFixture : ::testing::Test {
    World world;
    // Built after world because members are initialised in declaration order; swapped, this would
    // ask an unbuilt World for its system.
    Input& input = world.system<Input>();
    void frame() { world.step(0.02f); }
};

}  // namespace

TEST_F(InputFixture, SwipeGoesThroughBeganMovedStationaryEndedAndIsGoneAfter) {
    struct Step {
        enum { Down, Move, Up, None } event;
        Vec2 at;
        TouchPhase phase;
        Vec2 delta;
    };
    // Positions are absolute and deltas count from the previous frame. The lift moves the finger
    // too: from (130, 95) to (135, 99) gives (5, 4) in the Ended frame.
    const Step steps[] = {
        {Step::Down, {100, 100}, TouchPhase::Began, {0, 0}},
        {Step::Move, {110, 95}, TouchPhase::Moved, {10, -5}},
        {Step::Move, {130, 95}, TouchPhase::Moved, {20, 0}},
        {Step::None, {}, TouchPhase::Stationary, {0, 0}},
        {Step::Up, {135, 99}, TouchPhase::Ended, {5, 4}},
    };
    for (const Step& s : steps) {
        if (s.event == Step::Down) input.touchDown(7, s.at);
        if (s.event == Step::Move) input.touchMove(7, s.at);
        if (s.event == Step::Up) input.touchUp(7, s.at);
        frame();
        ASSERT_EQ(input.touchCount(), 1);
        const Touch& t = input.getTouch(0);
        EXPECT_EQ(t.fingerId, 7);
        EXPECT_EQ(t.phase, s.phase);
        EXPECT_EQ(t.deltaPosition, s.delta);
    }
    // An ended touch is reported for one frame and dropped by the next step, after which index 0
    // is out of range.
    frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_THROW(input.getTouch(0), std::out_of_range);
}

TEST_F(InputFixture, SeveralMovesBeforeAFrameAddUpToOneDelta) {
    input.touchDown(1, {0, 0});
    frame();
    input.touchMove(1, {5, 5});
    // The delta runs from the last frame's (0, 0) to (12, 3), not from the intermediate (5, 5).
    input.touchMove(1, {12, 3});
    frame();
    EXPECT_EQ(input.getTouch(0).deltaPosition, (Vec2{12, 3}));
    EXPECT_EQ(input.getTouch(0).position, (Vec2{12, 3}));
}

TEST_F(InputFixture, TapWithinOneFrameIsSeenDownThenUp) {
    input.touchDown(0, {50, 60});
    // The lift arrives before the press has been shown, so Ended waits one frame; otherwise a
    // reader polling once per frame would miss the press.
    input.touchUp(0, {50, 60});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(input.pointerPressed());
    frame();
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.pointerReleased());
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputFixture, PointerEdgesLastExactlyOneFrame) {
    struct Frame {
        bool pressed, held, released;
    };
    // mouse down, hold two frames, up, idle
    const Frame expected[] = {{true, true, false}, {false, true, false}, {false, true, false},
                              {false, false, true}, {false, false, false}};
    for (int i = 0; i < 5; ++i) {
        if (i == 0) input.mouseDown({10, 20});
        // The release carries a position as well, which the pointer still reports in the idle
        // frame after it.
        if (i == 3) input.mouseUp({30, 20});
        frame();
        EXPECT_EQ(input.pointerPressed(), expected[i].pressed) << "frame " << i;
        EXPECT_EQ(input.pointerHeld(), expected[i].held) << "frame " << i;
        EXPECT_EQ(input.pointerReleased(), expected[i].released) << "frame " << i;
    }
    EXPECT_EQ(input.pointerPosition(), (Vec2{30, 20}));
}

TEST_F(InputFixture, ClickWithinOneFrameGivesPressThenRelease) {
    input.mouseDown({1, 1});
    input.mouseUp({1, 1});
    frame();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_FALSE(input.pointerReleased());
    frame();
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_TRUE(input.pointerReleased());
}

TEST_F(InputFixture, FirstTouchIsThePrimaryPointerOverTheMouse) {
    input.mouseDown({500, 500});
    // The mouse button stays down beneath the touch, so it can take over later without a second
    // press edge.
    input.touchDown(3, {10, 10});
    frame();
    EXPECT_EQ(input.pointerPosition(), (Vec2{10, 10}));
    input.touchUp(3, {12, 10});
    frame();
    EXPECT_TRUE(input.pointerReleased());
    frame();  // touch gone: the held mouse button is the pointer again
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_EQ(input.pointerPosition(), (Vec2{500, 500}));
}

TEST_F(InputFixture, MouseAxesFollowPointerMovementAndUnknownAxisThrows) {
    // Gives the axes a starting point; the next move then yields 130 - 100 = 30 and 80 - 100 =
    // -20.
    input.mouseMove({100, 100});
    frame();
    input.mouseMove({130, 80});
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 30 * Input::kAxisSensitivity);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), -20 * Input::kAxisSensitivity);
    frame();
    EXPECT_EQ(input.getAxis("Mouse X"), 0);
    EXPECT_THROW(input.getAxis("Horizontal"), std::invalid_argument);
}

TEST_F(InputFixture, MouseDragShowsAsTouchWhenAsked) {
    input.setMouseAsTouch(true);
    input.mouseDown({0, 0});
    frame();
    input.mouseMove({8, 2});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).fingerId, Input::kMouseFinger);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(0).deltaPosition, (Vec2{8, 2}));
    input.mouseUp({8, 2});
    frame();
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    input.mouseMove({20, 20});  // hovering after release is no touch
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputFixture, StrayEventsForUnknownFingersAreIgnored) {
    input.touchMove(9, {1, 1});
    input.touchUp(9, {1, 1});
    // No button was down, so this must not produce a release edge.
    input.mouseUp({1, 1});
    frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.pointerReleased());
}

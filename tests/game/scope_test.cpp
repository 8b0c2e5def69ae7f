// Opening and closing the scope: camera move, player-model turn, triggers and
// the control swap.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "support/sniper_scene.h"

using engine::Quat;
using fixture::SniperScene;

namespace {

// The test framework builds a new fixture for each test, so every test gets its own scene, already
// started, with the scope closed.
struct Scope : ::testing::Test {
    SniperScene s;
    Scope() { s.start(); }
    // The height of the zoom is read as a local position, so it doesn't depend on where the
    // camera's parent stands.
    float cameraZ() { return s.mainCamera->transform().localPosition().z; }
    Quat playerTurn() { return s.player->transform().rotation(); }
};

TEST_F(Scope, LevelStartHidesTheScopeViewAndInScopeControls) {
    EXPECT_FALSE(s.gm->Scope_Cam->activeSelf());
    EXPECT_FALSE(s.gm->ScopeButton->activeSelf());
}

// The flags and controls switch within the call itself, while the camera and the player need time
// to reach their new pose.
TEST_F(Scope, OpenMovesTheCameraInAndTurnsThePlayer) {
    s.scope->ScopeOpen();
    EXPECT_TRUE(s.gm->Is_Scope_On);
    EXPECT_TRUE(s.gm->Plr_Animator->isTriggerSet("Fire"));
    EXPECT_TRUE(s.gm->ScopeButton->activeSelf());
    EXPECT_TRUE(s.gm->ScopeOffButton->activeSelf());
    EXPECT_FALSE(s.gm->Main_Button_Canvas->activeSelf());
    EXPECT_TRUE(s.gm->Scope_Cam->activeSelf());
    // The camera has arrived after 0.1 s, but the player is still turning. The turn is complete by
    // 0.52 s in all.
    s.advance(0.1f);
    EXPECT_FLOAT_EQ(cameraZ(), s.gm->Cam_Move_Max);
    EXPECT_NE(playerTurn(), Quat::euler({-5, s.gm->Player_Rotation_Min, 0}));
    s.advance(0.42f);
    EXPECT_EQ(playerTurn(), Quat::euler({-5, s.gm->Player_Rotation_Min, 0}));
}

TEST_F(Scope, CloseUndoesTheOpen) {
    s.scope->ScopeOpen();
    // Lets both movements of the opening finish, so the closing starts from the fully open pose.
    s.advance(0.6f);
    s.scope->ScopeClose();
    EXPECT_FALSE(s.gm->Is_Scope_On);
    EXPECT_TRUE(s.gm->Plr_Animator->isTriggerSet("Idle"));
    EXPECT_FALSE(s.gm->ScopeButton->activeSelf());
    EXPECT_FALSE(s.gm->ScopeOffButton->activeSelf());
    EXPECT_TRUE(s.gm->Main_Button_Canvas->activeSelf());
    EXPECT_FALSE(s.gm->Scope_Cam->activeSelf());
    s.advance(0.6f);
    // The two pairs run opposite ways: the closed scope has the camera at its Min but the player
    // at its rotation Max.
    EXPECT_FLOAT_EQ(cameraZ(), s.gm->Cam_Move_Min);
    EXPECT_EQ(playerTurn(), Quat::euler({-5, s.gm->Player_Rotation_Max, 0}));
}

TEST_F(Scope, OpeningTwiceEndsAsOpeningOnce) {
    s.scope->ScopeOpen();
    // The second call comes two steps after the first. The end pose must match a single opening,
    // so the movements must not add up.
    s.step(2);
    s.scope->ScopeOpen();
    s.advance(0.6f);
    EXPECT_TRUE(s.gm->Is_Scope_On);
    EXPECT_FLOAT_EQ(cameraZ(), s.gm->Cam_Move_Max);
    EXPECT_EQ(playerTurn(), Quat::euler({-5, s.gm->Player_Rotation_Min, 0}));
}

}  // namespace

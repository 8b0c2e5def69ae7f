// How a level ends: the win paid on continue or through the ad, the level
// counters, declining or continuing a failed mission, and the next-level
// control.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/prefs/preferences.h"
#include "engine/services/ads.h"
#include "game/ads/ad_mob.h"
#include "game/core/ad_requests.h"
#include "engine/tween/tweens.h"
#include "game/menus/next_lvl.h"
#include "menus_scene.h"

using fixture::MenuScene;

namespace {

// A win with base reward 30 (match 30, no head shots) and the bar at x4.
void win(MenuScene& s) {
    s.sniper->Match_Reward = 30;
    s.sniper->Spin_Count = 4;
    // Kept equal to Match_Reward * Spin_Count, 30 * 4, so the plain and the multiplied payment can
    // be told apart by amount.
    s.sniper->Total_Reward = 120;
}

TEST(LevelComplete, PaysTheBaseRewardAdvancesBothCountersAndReloads) {
    MenuScene s;
    keys::write(s.world, keys::Total_Coin, 10);
    keys::write(s.world, keys::Set_Level, 2);
    keys::write(s.world, keys::Next_Level, 5);
    s.start();
    win(s);
    s.canvas->Level_Complete();
    // The stored 10 plus the base 30. The multiplied reward would have given 130.
    EXPECT_EQ(keys::read(s.world, keys::Total_Coin), 40);
    EXPECT_EQ(s.gm->Total_Coin, 40);
    EXPECT_EQ(s.canvas->Coin_Text->text, "40");
    EXPECT_EQ(keys::read(s.world, keys::Set_Level), 3);
    EXPECT_EQ(keys::read(s.world, keys::Next_Level), 6);
    // The label runs one ahead of the stored Set_Level: 3 is stored and 4 is shown.
    EXPECT_EQ(s.gm->Level_Text->text, "Level=4");
    // The loading indicator is up for a whole frame before the scene goes.
    EXPECT_TRUE(s.shown(s.canvas->Loading_Screen));
    s.step();
    EXPECT_TRUE(s.loads.empty());
    s.step();
    EXPECT_EQ(s.loads, std::vector<std::string>{"SampleScene"});
}

// The ad and the continue button can both be used on one win. Is_Ad_Show, set by the ad payment,
// is what keeps the later Level_Complete from paying again.
TEST(LevelComplete, AnAdPaysTheMultipliedRewardOnceAndContinuingStillAdvances) {
    MenuScene s;
    s.start();
    win(s);
    s.canvas->Win_Ad_Rewarded();
    EXPECT_EQ(keys::read(s.world, keys::Total_Coin), 120);
    EXPECT_EQ(s.gm->Total_Coin, 120);
    EXPECT_EQ(s.canvas->Coin_Text->text, "120");
    EXPECT_TRUE(s.gm->Is_Ad_Show);
    s.step();
    EXPECT_TRUE(s.loads.empty());

    s.canvas->Level_Complete();
    // Still 120; a second payment of the base reward would make it 150. Both counters stand at 1,
    // so the two calls together advance the level once.
    EXPECT_EQ(keys::read(s.world, keys::Total_Coin), 120);
    EXPECT_EQ(keys::read(s.world, keys::Set_Level), 1);
    EXPECT_EQ(keys::read(s.world, keys::Next_Level), 1);
}

// With Spin_Count at 0 neither route pays out, even though Total_Reward holds 60.
TEST(LevelComplete, AMultiplierOfZeroPaysNothingAndTheLevelStillAdvances) {
    MenuScene s;
    s.start();
    s.sniper->Spin_Count = 0;
    s.sniper->Total_Reward = 60;
    s.canvas->Win_Ad_Rewarded();
    EXPECT_EQ(keys::read(s.world, keys::Total_Coin), 0);
    // Clearing the flag makes Level_Complete treat the win as not yet paid, so its own payment is
    // tested with the zero multiplier too.
    s.gm->Is_Ad_Show = false;
    s.canvas->Level_Complete();
    EXPECT_EQ(keys::read(s.world, keys::Total_Coin), 0);
    EXPECT_EQ(keys::read(s.world, keys::Next_Level), 1);
}

TEST(MissionFailed, DecliningReloadsWithoutStoringAnything) {
    MenuScene s;
    keys::write(s.world, keys::Total_Coin, 9);
    s.start();
    // The snapshot is taken after the start, so entries written by the start itself do not count
    // as changes.
    auto before = s.world.system<engine::Preferences>().entries();
    s.takeSounds();
    s.canvas->Mission_Failed_No_Thanks();
    EXPECT_EQ(s.takeClicks(), 1);
    EXPECT_TRUE(s.shown(s.canvas->Loading_Screen));
    s.step();
    s.step();
    EXPECT_EQ(s.loads, std::vector<std::string>{"SampleScene"});
    auto after = s.world.system<engine::Preferences>().entries();
    // Stops the test on a size mismatch, which keeps before[k] in range in the loop below.
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k].key, before[k].key);
    EXPECT_EQ(keys::read(s.world, keys::Total_Coin), 9);
}

// Ads_Filed leaves Ad_Count at 2 while the request is pending. An earned reward brings it back to
// 0, closes the failure screen and restores health to 100; without an ad the count, the screen and
// the zero health stay.
TEST(MissionFailed, TheEarnedAdContinuesTheMissionAndNoAdLeavesTheScreenAsItIs) {
    for (bool adReady : {true, false}) {
        MenuScene s;
        auto& network = s.world.system<engine::Ads>().useSimulated(engine::ads::SimulatedAdNetwork::Mode::Manual);
        auto& ads = s.world.scene().createObject("Ad_Mob").addComponent<Ad_Mob>();
        s.start();
        // In manual mode the loads finish on this call, so skipping it produces the case with no
        // ad to show.
        if (adReady) network.completeLoads();
        s.step();
        s.playerHealth->PlayerHealth = 0;
        s.playerHealth->Mission_Failed_Canvas();

        s.canvas->Ads_Filed();
        EXPECT_EQ(keys::read(s.world, keys::Ad_Count), 2) << adReady;
        EXPECT_EQ(ads.game_Canvas.get(), s.canvas) << adReady;
        // Returns whether there was an ad to reward, which must match the case being run.
        EXPECT_EQ(network.earn(), adReady);
        s.step();
        EXPECT_EQ(keys::read(s.world, keys::Ad_Count), adReady ? 0 : 2);
        EXPECT_EQ(s.shown(s.gm->Mission_Failed), !adReady);
        EXPECT_EQ(s.playerHealth->PlayerHealth, adReady ? 100 : 0);
        // The failure screen's interstitial comes only while the screen is still up.
        s.advance(1.6f);
        EXPECT_EQ(s.world.system<AdRequests>().interstitialRequests, adReady ? 0 : 1) << adReady;
    }
}

// The revival runs in stages after the call: screens and health change at once, the camera moves
// within 0.1 s, the enemies are alerted later, and the player's turn ends last.
TEST(MissionFailed, TheAdRevivesAtFullHealthAndAlertsEveryEnemyLater) {
    MenuScene s;
    for (int e = 0; e < 3; ++e) s.addEnemy("Enemy " + std::to_string(e), {float(e) * 3, 0, 30}, 100);
    s.start();
    s.gm->Player_Rotation_Max = 20;
    // As the mission-failed screen leaves it: screen up, play interface and camera off.
    s.gm->Mission_Failed->setActive(true);
    s.gm->Play_Area_Canvas->setActive(false);
    s.gm->Main_Button_Canvas->setActive(false);
    s.playerHealth->PlayerHealth = 0;
    s.playerHealth->Player_HealthBar->setValue(0);
    // Placed away from -0.23, so reaching that depth below proves that the camera was moved.
    s.mainCamera->transform().setLocalPosition({0, 0, 0.5f});

    s.canvas->Ads_Watch_Mission_Failed();
    EXPECT_FALSE(s.shown(s.gm->Mission_Failed));
    EXPECT_TRUE(s.shown(s.gm->Play_Area_Canvas));
    EXPECT_TRUE(s.shown(s.gm->BG_Music_Play_Area));
    EXPECT_TRUE(s.shown(s.gm->Main_Button_Canvas));
    EXPECT_TRUE(s.gm->Game_Over);
    EXPECT_EQ(s.playerHealth->PlayerHealth, 100);
    EXPECT_EQ(s.playerHealth->Player_HealthBar->value(), 100);

    s.advance(0.1f);
    EXPECT_NEAR(s.mainCamera->transform().localPosition().z, -0.23f, 1e-4f);
    EXPECT_TRUE(s.mainCamera->activeSelf());
    // The clock is now 0.76 s past the call and no enemy is alert. The next 0.06 s brings it to
    // 0.82 s, so the alert must fall between the two.
    s.advance(0.66f);
    for (auto& e : s.enemies) EXPECT_FALSE(e.move->Is_Alert);
    s.advance(0.06f);
    for (auto& e : s.enemies) EXPECT_TRUE(e.move->Is_Alert);
    EXPECT_TRUE(s.gm->Plr_Animator->isTriggerSet("Idle"));
    s.advance(0.6f);
    engine::Vec3 turned = s.player->transform().eulerAngles();
    // Angles are reported from 0 to 360, so 355 is a tilt of -5 degrees. The 20 about y comes from
    // Player_Rotation_Max set above.
    EXPECT_NEAR(turned.x, 355, 0.05f);
    EXPECT_NEAR(turned.y, 20, 0.05f);
}

TEST(MissionFailed, ThePlayerTurnsOncePerEnemyAndNotAtAllWithoutEnemies) {
    for (int count : {0, 3}) {
        MenuScene s;
        for (int e = 0; e < count; ++e) s.addEnemy("Enemy " + std::to_string(e), {float(e) * 3, 0, 30}, 100);
        s.start();
        s.canvas->Set_Data_let();
        // killAll returns the number of tweens it removed from the player, which counts the turns
        // that Set_Data_let started: three for three enemies, none for an empty level.
        EXPECT_EQ(engine::Tweens::killAll(*s.player), count);
        EXPECT_EQ(s.gm->Plr_Animator->isTriggerSet("Idle"), count > 0);
    }
}

TEST(NextLevelControl, AdvancesOnlyTheLevelRecordAndLogsItsObject) {
    MenuScene s;
    auto& next = s.world.scene().createObject("Next_Button").addComponent<Next_lvl>();
    s.start();
    auto lines = s.logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ScriptNext_Button"), lines.end());
    next.Level_Complete();
    next.Level_Complete();
    // Two calls in the same frame advance the record twice, from 0 to 2, yet a single reload is
    // recorded below. That reload comes after one step, where Game_Canvas takes two.
    EXPECT_EQ(keys::read(s.world, keys::Next_Level), 2);
    EXPECT_EQ(keys::read(s.world, keys::Set_Level), 0);
    s.step();
    EXPECT_EQ(s.loads, std::vector<std::string>{"SampleScene"});
}

}  // namespace

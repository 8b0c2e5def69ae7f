// The win sequence: the swinging multiplier bar, the win screen with its
// rewards and the watch-ad control that stops the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/prefs/preferences.h"
#include "engine/services/ads.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mob.h"
#include "game/core/ad_requests.h"
#include "game/core/prefs_keys.h"
#include "game/menus/game_canvas.h"
#include "finale_scene.h"

namespace {

using engine::GameObject;
using engine::Text;
using finale::WinScene;

// Places the marker by hand and calls swingUpdate directly, so the band limits can be checked
// exactly without waiting for the bar to swing. The reward base is Match_Reward 100 plus
// Headshot_Reward 40, so the x5 field must show 5 * 140 = 700 and an x2 field 280.
TEST(WinSpinBar, TheFieldUnderTheMarkerSetsMultiplierHighlightAndReward) {
    struct Case {
        float x;
        int multiplier, field;
    };
    // Shared bounds belong to the band on their left; the x5 field spans -58 to 30.
    const Case cases[] = {{0, 5, 3},    {-288, 2, 0}, {288, 2, 6},  {-58, 4, 2},  {30, 5, 3},  {-258, 2, 0},
                          {-257, 3, 1}, {138, 4, 4},  {233, 3, 5},  {323, 2, 6},  {-345, 2, 0}};
    WinScene scene;
    scene.start();
    scene.sniper->Headshot_Reward = 40;
    scene.sniper->Spin_Button->setLocalPosition({0, 0, 0});
    scene.sniper->swingUpdate();
    scene.advance(0.3f);
    EXPECT_NEAR(scene.sniper->Spin_Text[3]->localScale().x, 1.5f, 1e-4f);  // the highlight grows
    EXPECT_NEAR(scene.sniper->Spin_Text[2]->localScale().x, 1.0f, 1e-4f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        scene.sniper->Spin_Button->setLocalPosition({c.x, 0, 0});
        scene.sniper->swingUpdate();
        EXPECT_EQ(scene.sniper->Spin_Count, c.multiplier);
        EXPECT_EQ(scene.sniper->Text_Scale, c.field);
        EXPECT_EQ(scene.sniper->Total_Reward, c.multiplier * 140);
        EXPECT_EQ(scene.text(scene.sniper->Spin_Value_Text), std::to_string(c.multiplier * 140));
        // Spin_Text_Color holds the resting colours, so going from one case to the next also
        // proves that the field left behind is set back from white.
        for (int f = 0; f < 7; ++f) {
            auto& label = *scene.sniper->Spin_Text[size_t(f)]->gameObject().getComponent<Text>();
            EXPECT_EQ(label.color, f == c.field ? engine::Color::white() : scene.sniper->Spin_Text_Color[size_t(f)]);
        }
    }

    // Off the bar nothing changes.
    scene.sniper->Spin_Button->setLocalPosition({400, 0, 0});
    scene.sniper->swingUpdate();
    // The last case left the marker in field 0, and these are the values kept from it. Clamping
    // 400 to the right end would give the same multiplier but field 6.
    EXPECT_EQ(scene.sniper->Spin_Count, 2);
    EXPECT_EQ(scene.sniper->Text_Scale, 0);
}

// A highlight still growing when the marker moves on is stopped where it is,
// so the bar never ends with two fields enlarged.
TEST(WinSpinBar, OnlyTheFieldUnderTheMarkerEndsEnlarged) {
    WinScene scene;
    scene.start();
    scene.sniper->Spin_Button->setLocalPosition({0, 0, 0});
    scene.sniper->swingUpdate();
    scene.advance(0.1f);
    scene.sniper->Spin_Button->setLocalPosition({100, 0, 0});
    scene.sniper->swingUpdate();
    // Field 3 had begun to grow with the marker at 0, and the marker now stands at 100 in field 4
    // (above 30, up to 138). Stopping the first growth is not enough: field 3 must also be back at
    // 1.0 by now.
    scene.advance(0.3f);
    for (int f = 0; f < 7; ++f)
        EXPECT_NEAR(scene.sniper->Spin_Text[size_t(f)]->localScale().x, f == 4 ? 1.5f : 1.0f, 1e-4f) << f;
}

TEST(WinSpinBar, MovesToTheLeftEndThenSwingsBackAndForthWithoutEnd) {
    WinScene scene;
    scene.start();
    scene.sniper->Spin_Button->setLocalPosition({100, 0, 0});
    scene.sniper->Spin_Bar();
    scene.advance(0.5f);
    // Halfway through the one-second move from 100 to the left end at -288, the marker is at (100
    // - 288) / 2 = -94.
    EXPECT_NEAR(scene.markerX(), -94, 1);
    EXPECT_EQ(scene.sniper->Spin_Count, 2) << "the first move leaves the multiplier alone";
    scene.advance(0.5f);
    EXPECT_NEAR(scene.markerX(), -288, 1e-3f);
    scene.advance(1.0f);
    // A full swing covers 576 units in one second, so a tolerance of 12 units allows for about
    // 0.02 s of timing difference.
    EXPECT_NEAR(scene.markerX(), 288, 12);
    scene.advance(0.5f);
    EXPECT_NEAR(scene.markerX(), 0, 12);
    float lowest = 0, highest = 0;
    for (int frame = 0; frame < 150; ++frame) {
        scene.step();
        lowest = std::min(lowest, scene.markerX());
        highest = std::max(highest, scene.markerX());
    }
    EXPECT_NEAR(lowest, -288, 12);
    EXPECT_NEAR(highest, 288, 12);
}

TEST(WinScreen, OpensThreeSecondsAfterTheStartWithTheRewards) {
    WinScene scene;
    scene.start();
    scene.sniper->HeadShot_Count = 2;
    scene.logLines();
    scene.sniper->Late_Win_Screen_Blast_Effect();
    scene.sniper->Spin_Bar();
    scene.advance(2.9f);
    EXPECT_FALSE(scene.gm->Win_Screen->activeSelf());
    // The head-shot reward is only worked out when the screen opens.
    EXPECT_EQ(scene.sniper->Total_Reward, scene.sniper->Spin_Count * 100);

    // This brings the time to about 3.05 s, just past the delay. Two head shots at 20 add 40 to
    // the match reward of 100, and the total label shows that 140 without the bar's multiplier.
    scene.advance(0.15f);
    ASSERT_TRUE(scene.gm->Win_Screen->activeSelf());
    EXPECT_TRUE(scene.gm->Is_Game_Win);
    EXPECT_FALSE(scene.gm->BG_Music_Main_Screen->activeSelf());
    EXPECT_FALSE(scene.gm->BG_Music_Play_Area->activeSelf());
    EXPECT_FALSE(scene.gm->Main_Button_Canvas->activeSelf());
    EXPECT_EQ(scene.text(scene.sniper->Match_Reward_Text), "100");
    EXPECT_EQ(scene.text(scene.sniper->HeadShot_Count_Text), "2");
    EXPECT_EQ(scene.text(scene.sniper->HeadShot_Reward_Text), "40");
    EXPECT_EQ(scene.text(scene.sniper->Total_Reward_Text), "140");
    auto lines = scene.logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Multi_Bar"), lines.end());
    // One more frame lets the running swing recompute Total_Reward from the new base of 140
    // instead of the 100 used before the screen opened.
    scene.step();
    EXPECT_EQ(scene.sniper->Total_Reward, scene.sniper->Spin_Count * 140) << "the swing restores the product";
    EXPECT_EQ(scene.text(scene.sniper->Spin_Value_Text), std::to_string(scene.sniper->Spin_Count * 140));

    EXPECT_EQ(scene.interstitials(), 0);
    // At about 4.55 s the ad has been requested but the button is still waiting: it is due at 3 s
    // plus Continue_Button_Wait_time 2, so at 5 s.
    scene.advance(1.5f);
    EXPECT_EQ(scene.interstitials(), 1);
    EXPECT_FALSE(scene.gm->Continue_Button->activeSelf());
    scene.advance(0.5f);
    EXPECT_TRUE(scene.gm->Continue_Button->activeSelf());
}

// With the marker in the x3 field, watching the ad stops the bar there and
// asks the ad manager for a rewarded ad paid to this scene's outcome screen.
TEST(WinWatchAd, StopsTheBarPaysTheMultiplierAndAsksForTheRewardedAd) {
    WinScene scene;
    auto& network = scene.world.system<engine::Ads>().useSimulated(engine::ads::SimulatedAdNetwork::Mode::Manual);
    GameObject& adObject = scene.world.scene().createObject("Ad_Mob");
    Ad_Mob& ads = adObject.addComponent<Ad_Mob>();
    GameObject& canvasObject = scene.world.scene().createObject("Game_Canvas");
    canvasObject.setActive(false);
    scene.gm->game_Canvas = &canvasObject.addComponent<Game_Canvas>();
    scene.start();
    network.completeLoads();
    scene.sniper->HeadShot_Count = 2;
    scene.sniper->Spin_Bar();
    scene.advance(3.0f);
    // Called directly, without the delayed start of the screen test, so that the base is 100 + 2 *
    // 20 = 140 before the multiplier is applied.
    scene.sniper->Game_Win();
    EXPECT_EQ(scene.text(scene.sniper->Total_Reward_Text), "140");
    // Into the x3 field on the right (138 to 233), on the way there.
    while (scene.markerX() < 150 || scene.sniper->Spin_Count != 3) scene.step();

    scene.sniper->Watch_Ad();
    EXPECT_EQ(scene.text(scene.sniper->Total_Reward_Text), "420");
    EXPECT_EQ(scene.sniper->Total_Reward, 420);
    EXPECT_EQ(keys::read(scene.world, keys::Ad_Count), 1);
    EXPECT_EQ(ads.game_Canvas.get(), scene.gm->game_Canvas.get());
    EXPECT_TRUE(network.close()) << "a rewarded ad was showing";
    float stopped = scene.markerX();
    // One second is half of the swing's two-second round trip. A marker still running would then
    // be near the mirrored place, about -150 for 150, so the exact comparison below cannot pass by
    // chance.
    scene.advance(1.0f);
    EXPECT_EQ(scene.markerX(), stopped);
    EXPECT_EQ(scene.sniper->Spin_Count, 3);
    EXPECT_EQ(scene.sniper->Total_Reward, 420);
}

}  // namespace

// The menu layer of SampleScene through `longshot-headless run`: the first
// menu state, a settings switch, the play control, a won level paid and
// reloaded, and a failed mission continued through the rewarded ad.
#include <gtest/gtest.h>

#include "support/headless_client.h"

using namespace e2e;

namespace {

int prefInt(const json& prefsReply, const std::string& key) {
    for (auto& e : prefsReply["value"])
        if (e["key"] == key) return e["value"].get<int>();
    return 0;
}

const std::string kMenu = "Play_UI/Main_Screen/";

TEST(MenusFlow, FirstStateSwitchAndPlayControl) {
    auto r = runScript({load("SampleScene"),
                        step(20),
                        get("@" + kMenu + "Header_Footer/Footer/Footer_Button_2/Transform.localPosition"),
                        get("@" + kMenu + "Header_Footer/Footer/Footer_Button_1/Transform.localPosition"),
                        get("@" + kMenu + "Header_Footer/Header/Coin_Text/Text.text"),
                        click(kMenu + "Header_Footer/Header/Settings_Button"),
                        click(kMenu + "Setting_Page/Music_Switch"),
                        step(1),
                        {{"op", "prefs"}},
                        get("@" + kMenu + "Setting_Page/Music_Switch/Music_BT_On/GameObject.active"),
                        click(kMenu + "Setting_Page/Setting_Close_Button"),
                        click(kMenu + "Main_Screen_BG/Play_Button"),
                        step(1),
                        get("@Swipe_Rig/Swipe_Cam.enabled"),
                        get("@Play_UI/Play_Area_Canvas/GameObject.active"),
                        get("@Play_UI/Play_Area_Canvas/Main_Button_Canvas/GameObject.active"),
                        get("@" + kMenu + "Main_Screen_BG/GameObject.active")});
    EXPECT_FLOAT_EQ(r[2]["value"][1].get<float>(), -70);
    EXPECT_FLOAT_EQ(r[3]["value"][1].get<float>(), -135);
    EXPECT_EQ(r[4]["value"], "0");
    EXPECT_EQ(prefInt(r[8], "BG_Music"), 1);
    EXPECT_EQ(r[9]["value"], true);
    EXPECT_EQ(r[13]["value"], true);
    EXPECT_EQ(r[14]["value"], true);
    EXPECT_EQ(r[15]["value"], true);
    EXPECT_EQ(r[16]["value"], false);
}

TEST(MenusFlow, AWonLevelPaysTheBaseRewardAndTheReloadedSceneShowsTheNextLevel) {
    auto r = runScript({load("SampleScene"),
                        step(2),
                        set("CameraRotate.Total_Reward", 120),
                        set("CameraRotate.Spin_Count", 4),
                        call("Game_Canvas", "Level_Complete"),
                        step(3),
                        {{"op", "prefs"}},
                        get("GameManager.Level_Text.text"),
                        get("@" + kMenu + "Header_Footer/Header/Coin_Text/Text.text")});
    EXPECT_EQ(prefInt(r[6], "Total Coin"), 30);
    EXPECT_EQ(prefInt(r[6], "Set_Level"), 1);
    EXPECT_EQ(prefInt(r[6], "Next Level"), 1);
    EXPECT_EQ(r[7]["value"], "Level=2");
    EXPECT_EQ(r[8]["value"], "30");
}

TEST(MenusFlow, TheRewardedAdContinuesAFailedMission) {
    auto r = runScript({load("SampleScene"),
                        step(2),
                        {{"op", "ads"}, {"action", "complete_loads"}},
                        step(1),
                        set("@Play_UI/Mission_Failed/GameObject.active", true),
                        click("Play_UI/Mission_Failed/Watch_Ad_Button"),
                        {{"op", "ads"}, {"action", "earn"}},
                        step(2),
                        {{"op", "prefs"}},
                        get("@Play_UI/Mission_Failed/GameObject.active"),
                        get("@Play_UI/Play_Area_Canvas/GameObject.active")});
    EXPECT_EQ(r[6]["value"], true);
    EXPECT_EQ(prefInt(r[8], "Ad_Count"), 0);
    EXPECT_EQ(r[9]["value"], false);
    EXPECT_EQ(r[10]["value"], true);
}

}  // namespace

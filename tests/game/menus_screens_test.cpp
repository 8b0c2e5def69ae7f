// The menu layer: first state at level start, the footer, the three settings
// switches, the screens, the way into the play area and the privacy link.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/services/browser.h"
#include "menus_scene.h"

using fixture::MenuScene;

namespace {

// Height relative to the parent, so it does not depend on where the footer itself sits.
float localY(const engine::Ref<engine::Transform>& t) { return t->localPosition().y; }

TEST(MenuStart, FreshInstallShowsMainScreenSwitchesOnAndSceneBalance) {
    MenuScene s;
    // Set before the start with nothing in the preferences, so it acts as the scene's own balance.
    // A stored Total_Coin would replace it, as the next test shows with 40.
    s.gm->Total_Coin = 25;
    s.start();
    Game_Canvas& c = *s.canvas;
    EXPECT_TRUE(s.shown(c.Header_Footer));
    EXPECT_TRUE(s.shown(c.Main_Screen_BG));
    EXPECT_TRUE(s.shown(c.Sniper_1));
    for (auto& marker : c.Level_Count) EXPECT_TRUE(s.shown(marker));
    // On state: the "off" button and the "on" label; the other label stays as the scene has it.
    EXPECT_TRUE(s.shown(c.Music_BT_Off));
    EXPECT_TRUE(s.shown(c.Music_On_Text));
    EXPECT_FALSE(s.shown(c.Music_BT_On));
    EXPECT_TRUE(s.shown(c.Music_Off_Text));
    EXPECT_FALSE(s.shown(c.Sound_BT_On));
    EXPECT_FALSE(s.shown(c.VB_BT_On));
    EXPECT_EQ(s.gm->Total_Coin, 25);
    EXPECT_EQ(c.Coin_Text->text, "25");
    // With no stored prices the upgrades start at 5 for an agent and 10 for a gun.
    EXPECT_EQ(c.Upgrade_Coin, 5);
    EXPECT_EQ(c.Upgrade_Gun_Coin, 10);
    // Agent 0 and sniper rifle 0 are on screen with their (empty) stored values.
    EXPECT_TRUE(s.shown(c.Agent[0]));
    EXPECT_FALSE(s.shown(c.Agent[1]));
    EXPECT_TRUE(s.shown(c.Sniper_Gun[0]));
    EXPECT_FALSE(s.shown(c.Sniper_Gun[1]));
    // The limits come from entry 0 of the fixture's lists, 50 for the agent and 200 for the rifle.
    EXPECT_EQ(c.Health_Max_Text->text, "50");
    EXPECT_EQ(c.Damage_Max_Text->text, "200");
}

TEST(MenuStart, StoredSwitchesBalanceAndPricesAreRestored) {
    MenuScene s;
    // The stored switches are inverted: 0, which is also what a missing entry reads as, means on,
    // and 1 means off.
    keys::write(s.world, keys::BG_Music, 1);
    keys::write(s.world, keys::Sound, 7);  // never written by the game: the display stays as the scene has it
    keys::write(s.world, keys::Total_Coin, 40);
    keys::write(s.world, keys::Upgrade_Coin, 8);
    keys::write(s.world, keys::Upgrade_Gun_Coin, 13);
    s.start();
    Game_Canvas& c = *s.canvas;
    EXPECT_FALSE(s.shown(c.Music_BT_Off));
    EXPECT_TRUE(s.shown(c.Music_BT_On));
    EXPECT_TRUE(s.shown(c.Music_Off_Text));
    EXPECT_TRUE(s.shown(c.Music_On_Text));
    for (auto* o : {&c.Sound_BT_On, &c.Sound_BT_Off, &c.Sound_On_Text, &c.Sound_Off_Text}) EXPECT_TRUE(s.shown(*o));
    EXPECT_EQ(c.M_Button_Save, 1);
    // The value is copied as it is, even when it matches neither switch state.
    EXPECT_EQ(c.S_Button_Save, 7);
    EXPECT_EQ(s.gm->Total_Coin, 40);
    EXPECT_EQ(c.Coin_Text->text, "40");
    EXPECT_EQ(c.Upgrade_Coin, 8);
    EXPECT_EQ(c.Upgrade_Gun_Coin, 13);
}

// The start raises button 2 by itself. Raised buttons sit at -70 and lowered ones at -135, and the
// positions are checked once the layout group has been disabled.
TEST(MenuFooter, LayoutIsReleasedAfterATenthAndButtonTwoRises) {
    MenuScene s;
    s.start();
    s.advance(0.06f);
    EXPECT_TRUE(s.canvas->gridLayoutGroup->enabled());
    // This makes 0.26 s since the start, enough for the release of the layout and for the rise
    // that goes with it.
    s.advance(0.2f);
    EXPECT_FALSE(s.canvas->gridLayoutGroup->enabled());
    auto& buttons = s.canvas->Button;
    for (size_t b = 0; b < buttons.size(); ++b) EXPECT_FLOAT_EQ(localY(buttons[b]), b == 2 ? -70 : -135) << b;

    // Another index: the old one drops, the new one rises; the same index again changes nothing.
    for (int again = 0; again < 2; ++again) {
        // The second pass repeats index 0 while it is already raised. It must neither drop nor
        // climb further.
        s.canvas->Footer_Movement(0);
        s.advance(0.12f);
        for (size_t b = 0; b < buttons.size(); ++b) EXPECT_FLOAT_EQ(localY(buttons[b]), b == 0 ? -70 : -135) << b;
    }
}

TEST(MenuSwitches, MusicOffThenOnSwitchesBothHoldersAndRestartsMenuMusic) {
    MenuScene s;
    s.start();
    Game_Canvas& c = *s.canvas;
    // Switched on by hand so that both music holders are active and the toggle has something to
    // hide in each.
    s.gm->BG_Music_Play_Area->setActive(true);
    s.logLines();

    c.Music_Alert_Button_On_Off();
    EXPECT_EQ(keys::read(s.world, keys::BG_Music), 1);
    EXPECT_EQ(c.M_Button_Save, 1);
    EXPECT_FALSE(s.shown(s.gm->BG_Music_Main_Screen));
    EXPECT_FALSE(s.shown(s.gm->BG_Music_Play_Area));
    EXPECT_TRUE(s.shown(c.Music_BT_On));
    EXPECT_TRUE(s.shown(c.Music_Off_Text));
    EXPECT_FALSE(s.shown(c.Music_BT_Off));
    EXPECT_FALSE(s.shown(c.Music_On_Text));
    EXPECT_EQ(s.logLines(), std::vector<std::string>{"Stop"});

    // Stopped by hand, so isPlaying further down can be true only if the toggle started the source
    // again.
    s.gm->Music_Source->stop();
    c.Music_Alert_Button_On_Off();
    EXPECT_EQ(keys::read(s.world, keys::BG_Music), 0);
    EXPECT_TRUE(s.shown(s.gm->BG_Music_Main_Screen));
    // Switching music on activates the play area holder as well, even though the menu is still
    // open.
    EXPECT_TRUE(s.shown(s.gm->BG_Music_Play_Area));
    EXPECT_TRUE(s.gm->Music_Source->isPlaying());
    EXPECT_TRUE(s.shown(c.Music_BT_Off));
    EXPECT_TRUE(s.shown(c.Music_On_Text));
    EXPECT_FALSE(s.shown(c.Music_BT_On));
    EXPECT_FALSE(s.shown(c.Music_Off_Text));
    EXPECT_EQ(s.logLines(), std::vector<std::string>{"Play"});
}

// Each toggle clicks before and after; a click sounds only while "Sound" reads 0.
TEST(MenuSwitches, ClicksFollowTheSoundSettingBeforeAndAfterTheToggle) {
    // One row per toggle press: the value stored beforehand, the value expected afterwards, the
    // number of audible clicks and the log lines. The key is held by reference, so it has to
    // outlive the table.
    struct Case {
        const char* name;
        void (Game_Canvas::*toggle)();
        const keys::IntKey& key;
        int stored, after, clicks;
        std::vector<std::string> lines;
    };
    // Turning sound off gives one click, because the first still reads 0 and the second already
    // reads 1; turning it on gives one for the opposite reason. Vibration leaves the sound setting
    // at 0, so both clicks are heard. A stored 5 matches neither state: the value stays, and one
    // click sounds instead of two.
    const std::vector<Case> cases{
        {"sound off", &Game_Canvas::Sound_Alert_Button_On_Off, keys::Sound, 0, 1, 1, {"Stop Sound"}},
        {"sound on", &Game_Canvas::Sound_Alert_Button_On_Off, keys::Sound, 1, 0, 1, {" Sound Play"}},
        {"vibration off", &Game_Canvas::VB_Alert_Button_On_Off, keys::Vibration, 0, 1, 2, {}},
        {"vibration on", &Game_Canvas::VB_Alert_Button_On_Off, keys::Vibration, 1, 0, 2, {}},
        {"vibration odd value", &Game_Canvas::VB_Alert_Button_On_Off, keys::Vibration, 5, 5, 1, {}},
    };
    for (const Case& k : cases) {
        MenuScene s;
        s.start();
        // Written after the start, so the toggle has to read the preferences when pressed and
        // cannot rely on the value picked up at level start.
        keys::write(s.world, k.key, k.stored);
        // Drops the sounds and log lines of the start, so the counts below belong to the toggle
        // alone.
        s.takeSounds();
        s.logLines();
        (s.canvas->*k.toggle)();
        EXPECT_EQ(keys::read(s.world, k.key), k.after) << k.name;
        EXPECT_EQ(s.takeClicks(), k.clicks) << k.name;
        EXPECT_EQ(s.logLines(), k.lines) << k.name;
    }
    {
        // A fresh scene follows the sound holder through a full round trip, off and on again,
        // which the single presses in the table do not cover.
        MenuScene s;
        s.start();
        s.canvas->Sound_Alert_Button_On_Off();
        EXPECT_FALSE(s.shown(s.gm->BG_Sound));
        EXPECT_EQ(s.canvas->S_Button_Save, 1);
        s.canvas->Sound_Alert_Button_On_Off();
        EXPECT_TRUE(s.shown(s.gm->BG_Sound));
    }
}

TEST(MenuPlayArea, LeavesTheMenuAndStartsPlayMusicOnlyWhenMusicIsOn) {
    for (bool musicOn : {true, false}) {
        MenuScene s;
        // Without a stored entry music counts as on, so just the silent case has to write one.
        if (!musicOn) keys::write(s.world, keys::BG_Music, 1);
        s.start();
        s.logLines();
        s.canvas->Play_Area_On();
        EXPECT_FALSE(s.shown(s.canvas->Main_Screen_BG)) << musicOn;
        EXPECT_FALSE(s.shown(s.canvas->Header_Footer)) << musicOn;
        EXPECT_TRUE(s.swipe->enabled()) << musicOn;
        // The holder is activated in both cases; the music setting decides whether its source
        // plays, and whether the log line appears.
        EXPECT_TRUE(s.shown(s.gm->BG_Music_Play_Area)) << musicOn;
        EXPECT_FALSE(s.shown(s.gm->BG_Music_Main_Screen)) << musicOn;
        EXPECT_TRUE(s.shown(s.gm->Main_Button_Canvas)) << musicOn;
        EXPECT_TRUE(s.shown(s.gm->Play_Area_Canvas)) << musicOn;
        EXPECT_EQ(s.gm->Music_Source_Play_area->isPlaying(), musicOn);
        EXPECT_EQ(s.logLines(), musicOn ? std::vector<std::string>{"Play Area Music"} : std::vector<std::string>{});
    }
}

TEST(MenuScreens, ScreensSwitchByTheirObjectsAndTheGunTabsChooseEntryZero) {
    MenuScene s;
    s.start();
    Game_Canvas& c = *s.canvas;
    s.takeSounds();

    c.Setting_Page_On();
    // Settings open on top of the main screen, which stays visible, whereas the agent screen below
    // replaces it.
    EXPECT_TRUE(s.shown(c.Setting_Page) && s.shown(c.Setting_BG) && s.shown(c.Main_Screen_BG));
    c.Setting_Page_Off();
    EXPECT_FALSE(s.shown(c.Setting_Page) || s.shown(c.Setting_BG));
    EXPECT_TRUE(s.shown(c.Main_Screen_BG));

    c.Agent_Screen_On();
    EXPECT_TRUE(s.shown(c.Agent_Screen_Page));
    EXPECT_FALSE(s.shown(c.Main_Screen_BG));

    // The pistol tab puts pistol 0 on the shared gun bars.
    keys::write(s.world, keys::Damage_Pistol[0], 40);
    c.Gun_Screen_On();
    c.Pistol_Screen_On();
    EXPECT_TRUE(s.shown(c.Pistol_Text));
    EXPECT_FALSE(s.shown(c.Sniper_Text));
    EXPECT_TRUE(s.shown(c.Pistol_1));
    for (auto* o : {&c.Sniper_1, &c.Sniper_2, &c.Sniper_3, &c.Sniper_4}) EXPECT_FALSE(s.shown(*o));
    // The 40 was stored after the start, so the tab reads the pistol's value when it is opened.
    EXPECT_EQ(c.Damage_Text->text, "40");

    // Back to the gun screen: the sniper label shows while the pistol values stay on the bars.
    c.Main_Screen_On();
    EXPECT_FALSE(s.shown(c.Gun_Screen) || s.shown(c.Agent_Screen_Page));
    EXPECT_TRUE(s.shown(s.gm->BG_Music_Main_Screen));
    EXPECT_FALSE(s.shown(s.gm->BG_Music_Play_Area));
    c.Gun_Screen_On();
    EXPECT_TRUE(s.shown(c.Gun_Screen) && s.shown(c.Sniper_Text));
    EXPECT_FALSE(s.shown(c.Pistol_Text));
    // Gun_Screen_On changes the labels but does not reload the bars, so 40 and the pistol limit of
    // 100 remain until a tab is chosen.
    EXPECT_EQ(c.Damage_Text->text, "40");
    EXPECT_EQ(c.Damage_Max_Text->text, "100");

    c.Sniper_Screen_On();
    EXPECT_TRUE(s.shown(c.Sniper_1));
    for (auto* o : {&c.Pistol_1, &c.Pistol_2, &c.Pistol_3, &c.Pistol_4}) EXPECT_FALSE(s.shown(*o));
    // No sniper damage is stored, so the value reads 0 against rifle 0's limit of 200.
    EXPECT_EQ(c.Damage_Text->text, "0");
    EXPECT_EQ(c.Damage_Max_Text->text, "200");
    // Every operation clicked; the tabs click once more through the gun change.
    EXPECT_EQ(s.takeClicks(), 10);
}

TEST(MenuPrivacy, OpensThePolicyPathOnTheHostOverHttps) {
    MenuScene s;
    s.start();
    // The field holds the bare host name; the scheme and the path are added by Privacy_Policy.
    s.canvas->Privacy_Policy_Host = "games.example.org";
    s.canvas->Privacy_Policy();
    auto visits = s.world.system<engine::Browser>().takeEvents();
    // Exactly one page may be opened, and stopping here keeps visits[0] from being read on an
    // empty list.
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].address, "https://games.example.org/privacy-policy-2023");
}

}  // namespace

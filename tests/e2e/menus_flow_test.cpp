// The menu layer of SampleScene through `longshot-headless run`: the first
// menu state, the settings switches across restarts, the screens the header
// and footer leave, the gun screen's rows, prices and refusals, the moving play
// button, a won level paid and reloaded behind the loading indicator, and a
// failed mission continued through the rewarded ad.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <set>

#include "support/headless_client.h"

using namespace e2e;

namespace {

// Looks the key up in the reply to a "prefs" request. A missing key gives 0, the same as a stored
// 0, so an expected 0 cannot tell the two apart, while an expected 1 or 30 also proves that the
// key was written.
int prefInt(const json& prefsReply, const std::string& key) {
    for (auto& e : prefsReply["value"])
        if (e["key"] == key) return e["value"].get<int>();
    return 0;
}

// Has no leading "@": click() takes the bare path, while a get() needs "@" in front and a
// component and field behind.
const std::string kMenu = "Play_UI/Main_Screen/";

// Scripts place this before load("SampleScene"), so the scene meets the value while starting, as
// it would after a restart.
json prefsSet(const std::string& key, int value) { return {{"op", "prefs_set"}, {"key", key}, {"int", value}}; }

// Takes a path below the main screen and adds both the "@" and kMenu itself; passing a path that
// already holds kMenu would double the prefix.
json activeInTree(const std::string& path) { return get("@" + kMenu + path + "/GameObject.activeInTree"); }

// Reply k answers request k, counted from 0 and including the steps and clicks, so a request added
// in the middle shifts each index after it.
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
    // Element 1 of localPosition is y. After 20 steps button 2 stands at -70 and button 1 at -135,
    // so the main screen's button is raised 65 above its neighbour.
    EXPECT_FLOAT_EQ(r[2]["value"][1].get<float>(), -70);
    EXPECT_FLOAT_EQ(r[3]["value"][1].get<float>(), -135);
    EXPECT_EQ(r[4]["value"], "0");
    // The switches store 1 for off: one click on a fresh store turns the music off and leaves 1
    // under the key. Music_BT_On is the object shown in that state.
    EXPECT_EQ(prefInt(r[8], "BG_Music"), 1);
    EXPECT_EQ(r[9]["value"], true);
    EXPECT_EQ(r[13]["value"], true);
    EXPECT_EQ(r[14]["value"], true);
    EXPECT_EQ(r[15]["value"], true);
    EXPECT_EQ(r[16]["value"], false);
}

// Each switch shows exactly one label in either stored state, as a restart
// finds it.
TEST(MenusFlow, EverySwitchShowsOneLabelInEitherStoredState) {
    // Each row holds the preference key, the label expected for stored 0 and the label expected
    // for stored 1, both as paths below Setting_Page.
    const char* switches[][3] = {{"BG_Music", "Music_Switch/Music_On_Text", "Music_Switch/Music_Off_Text"},
                                 {"Sound", "Sound_Switch/Sound_On_Text", "Sound_Switch/Sound_Off_Text"},
                                 {"Vibration", "Vibration_Switch/VB_On_Text", "Vibration_Switch/VB_Off_Text"}};
    std::vector<json> script;
    // Each pass adds twelve requests: three preferences, then load, step and click, then six label
    // reads. The second pass loads the scene again, so labels left over from the first would show
    // up as failures.
    for (int stored : {1, 0}) {
        for (auto& sw : switches) script.push_back(prefsSet(sw[0], stored));
        script = script + std::vector<json>{load("SampleScene"), step(2), click(kMenu + "Header_Footer/Header/Settings_Button")};
        for (auto& sw : switches)
            script = script + std::vector<json>{activeInTree(std::string("Setting_Page/") + sw[1]),
                                                activeInTree(std::string("Setting_Page/") + sw[2])};
    }
    auto r = runScript(script);
    // Skips the six setup replies of the first pass. The reads take k from 6 to 12, and the
    // further 6 at the end of the loop carries it over the second pass's setup to 18, its first
    // label.
    size_t k = 6;
    for (int stored : {1, 0}) {
        for (auto& sw : switches) {
            // Both labels are checked in both states, so a switch showing two labels, or none,
            // fails as surely as one showing the wrong label.
            EXPECT_EQ(r[k++]["value"], stored == 0) << sw[1] << " stored " << stored;
            EXPECT_EQ(r[k++]["value"], stored == 1) << sw[2] << " stored " << stored;
        }
        k += 6;
    }
}

// The header's SETTINGS closes the shop screen that is up, as the footer's does.
TEST(MenusFlow, SettingsFromAShopScreenLeavesOnlyTheMainScreenBehind) {
    for (const char* shop : {"Footer_Button_0", "Footer_Button_1"}) {
        auto r = runScript({load("SampleScene"), step(20), click(kMenu + "Header_Footer/Footer/" + shop),
                            click(kMenu + "Header_Footer/Header/Settings_Button"),
                            click(kMenu + "Setting_Page/Setting_Close_Button"), step(10),
                            activeInTree("Agent_Screen_Page"), activeInTree("Gun_Screen"),
                            activeInTree("Main_Screen_BG/Play_Button"), activeInTree("Setting_Page")});
        // Both shop screens are checked whichever button opened one, so settings may not swap one
        // shop for the other. The play button being visible again proves that closing settings
        // returned to the main screen.
        EXPECT_EQ(r[6]["value"], false) << shop;
        EXPECT_EQ(r[7]["value"], false) << shop;
        EXPECT_EQ(r[8]["value"], true) << shop;
        EXPECT_EQ(r[9]["value"], false) << shop;
    }
}

// One row of gun choices, the one of the lit tab; the bars are that gun's.
// Each upgrade shows its price, and a purchase the coins do not cover is
// heard and seen on the coin label.
TEST(MenusFlow, TheGunScreenShowsTheLitTabsRowAndThePricesAndRefusals) {
    // Paths relative to kMenu. Each choice sits inside its tab's text object, so choice and text
    // are read separately further down to check the row and the lit tab.
    const std::string guns = "Gun_Screen/";
    const std::string rifles = guns + "Sniper_Tab/Sniper_Text/Sniper_Choice_0";
    const std::string pistols = guns + "Pistol_Tab/Pistol_Text/Pistol_Choice_0";
    // The order matters: the pistol tab is opened before leaving, so that coming back has
    // something to reset. The coin colour is read before the refused purchase to have a resting
    // colour to compare with, and again 3 and 63 steps after the click.
    auto r = runScript({load("SampleScene"), step(20), click(kMenu + "Header_Footer/Footer/Footer_Button_1"),
                        step(1), activeInTree(rifles), activeInTree(pistols),
                        click(kMenu + guns + "Pistol_Tab"), step(1), activeInTree(rifles), activeInTree(pistols),
                        // Away and back: the rifles again, tab and bars alike.
                        click(kMenu + "Header_Footer/Footer/Footer_Button_2"),
                        click(kMenu + "Header_Footer/Footer/Footer_Button_1"), step(1),
                        activeInTree(rifles), activeInTree(pistols), activeInTree(guns + "Sniper_Tab/Sniper_Text"),
                        activeInTree(guns + "Pistol_Tab/Pistol_Text"), get("Game_Canvas.Damage_Max_Text.text"),
                        get("Game_Canvas.Upgrade_Gun_Price_Text.text"), get("Game_Canvas.Upgrade_Price_Text.text"),
                        get("Game_Canvas.Coin_Text.color"), {{"op", "events"}, {"kind", "audio"}},
                        click(kMenu + guns + "Upgrade_Gun_Button"), step(3), {{"op", "events"}, {"kind", "audio"}},
                        get("Game_Canvas.Coin_Text.color"), step(60), get("Game_Canvas.Coin_Text.color")});
    EXPECT_EQ(r[4]["value"], true);
    EXPECT_EQ(r[5]["value"], false);
    EXPECT_EQ(r[8]["value"], false);
    EXPECT_EQ(r[9]["value"], true);
    EXPECT_EQ(r[13]["value"], true);
    EXPECT_EQ(r[14]["value"], false);
    EXPECT_EQ(r[15]["value"], true);
    EXPECT_EQ(r[16]["value"], false);
    // Read after the pistols had been chosen and the screen left and reopened, so it shows that
    // the bars went back to the rifle along with the tab.
    EXPECT_EQ(r[17]["value"], "200") << "rifle 0's maximum";
    EXPECT_EQ(r[18]["value"], "10");
    EXPECT_EQ(r[19]["value"], "5");
    // A fresh store has 0 coins and the upgrade costs 10, so the click must be refused. Other
    // sounds may be among the events, hence the search for one clip instead of a comparison of the
    // whole list.
    bool refusedHeard = false;
    for (const json& e : r[24]["value"]) refusedHeard |= e["clip"] == "audio/Refused";
    EXPECT_TRUE(refusedHeard) << r[24].dump();
    EXPECT_NE(r[25]["value"], r[20]["value"]) << "the coin label flashes";
    // The flash must end in exactly the colour it began with; a label left tinted would fail here.
    EXPECT_EQ(r[27]["value"], r[20]["value"]);
}

// The play button keeps hopping; the glow behind it is hidden during each
// hop, and a glow tint is picked when the scene starts.
TEST(MenusFlow, ThePlayButtonMovesAndItsGlowBlinks) {
    // Two requests come first and each round adds three, so round k has its position at 3 + 3k and
    // its glow at 4 + 3k: round 2 is read from replies 9 and 10.
    std::vector<json> script{load("SampleScene"), step(1)};
    // Fourteen samples, 15 steps apart, span 210 steps, so that some fall within a hop and others
    // between hops.
    for (int k = 0; k < 14; ++k)
        script = script + std::vector<json>{step(15), get("@" + kMenu + "Main_Screen_BG/Play_Button/Transform.localPosition"),
                                            activeInTree("Main_Screen_BG/Play_Glow")};
    script = script + std::vector<json>{{{"op", "find"}, {"component", "Next_lvl"}}};
    auto r = runScript(script);
    std::set<std::string> places;
    bool glowShown = false, glowHidden = false;
    for (int k = 0; k < 14; ++k) {
        // The position is kept as text so that the set counts distinct places; a button at rest
        // would give just one.
        places.insert(r[size_t(3 + 3 * k)]["value"].dump());
        (r[size_t(4 + 3 * k)]["value"] == true ? glowShown : glowHidden) = true;
    }
    EXPECT_GE(places.size(), 5u);
    EXPECT_TRUE(glowShown);
    EXPECT_TRUE(glowHidden);
    EXPECT_TRUE(r.back().is_null() || r[r.size() - 2]["value"].empty()) << "no next-level shortcut in the scene";
}

// Calls Level_Complete directly instead of playing the level, with the reward fields set by hand
// beforehand. Replies from 8 on are read three steps after the indicator was seen, when the
// reloaded scene is up.
TEST(MenusFlow, AWonLevelPaysTheBaseRewardAndTheReloadedSceneShowsTheNextLevel) {
    auto r = runScript({load("SampleScene"),
                        step(2),
                        set("CameraRotate.Total_Reward", 120),
                        set("CameraRotate.Spin_Count", 4),
                        call("Game_Canvas", "Level_Complete"),
                        step(1),
                        get("@Play_UI/Loading_Screen/GameObject.activeInTree"),
                        step(3),
                        {{"op", "prefs"}},
                        get("GameManager.Level_Text.text"),
                        get("@" + kMenu + "Header_Footer/Header/Coin_Text/Text.text"),
                        get("@Play_UI/Loading_Screen/GameObject.activeInTree")});
    EXPECT_EQ(r[6]["value"], true) << "the loading indicator is drawn before the scene goes";
    // Starting from 0 coins, the 30 matches 120 / 4, the total reward divided by the spin count
    // set above, and not the full 120.
    EXPECT_EQ(prefInt(r[8], "Total Coin"), 30);
    EXPECT_EQ(prefInt(r[8], "Set_Level"), 1);
    // The stored level is an index from 0, so 1 is shown as "Level=2". The keys must match to the
    // letter, spaces and underscores included, or prefInt returns 0.
    EXPECT_EQ(prefInt(r[8], "Next Level"), 1);
    EXPECT_EQ(r[9]["value"], "Level=2");
    EXPECT_EQ(r[10]["value"], "30");
    EXPECT_EQ(r[11]["value"], false);
}

// The ad's load is completed by hand before the button is clicked, and the reward is earned only
// after that click. The failed screen is switched on directly, so no mission has to be lost first.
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

// The pause screen stops time, keeps the slow motion it interrupted, and only
// play can be paused; the options it opens are stored and hold after a restart.
TEST(MenusFlow, PauseStopsTimeAndTheOptionsHoldAcrossRestarts) {
    const json pause = {{"op", "pause"}};
    const std::string screen = "@Play_UI/Pause_Screen/GameObject.active";
    // Play is never started here, so the same pause request that works below must leave the screen
    // closed.
    auto menu = runScript({load("SampleScene"), step(2), pause, step(1), get(screen)});
    EXPECT_EQ(menu[4]["value"], false) << "the main menu does not pause";

    auto r = runScript(startPlay() + std::vector<json>{
        pause, step(1), get(screen), step(10),
        click("Play_UI/Pause_Screen/Resume_Button"), step(1), get(screen),
        click("Play_UI/Play_Area_Canvas/Pause_Button"), step(1)});
    // These indices rest on startPlay() sending four requests: the pause is then reply 4 and the
    // step after it reply 5. If startPlay() grows, all four must move with it.
    const size_t paused = 5, held = 7, resumed = 9, pausedAgain = 12;
    EXPECT_EQ(r[paused]["timeScale"], 0);
    EXPECT_EQ(r[paused + 1]["value"], true);
    // Ten more frames were stepped between the two replies; game time must stand still over them
    // while real time moves on.
    EXPECT_EQ(r[held]["time"], r[paused]["time"]) << "no game time passes while paused";
    EXPECT_GT(r[held]["realTime"].get<double>(), r[paused]["realTime"].get<double>());
    EXPECT_EQ(r[resumed]["timeScale"], 1);
    EXPECT_EQ(r[resumed + 1]["value"], false);
    EXPECT_EQ(r[pausedAgain]["timeScale"], 0);

    // Taller than wide: the notice covers the game, and play pauses under it.
    {
        // No pause request is sent in this run, so the time scale of 0 comes from the portrait
        // screen alone.
        Runner portrait({"run", "--content", kContent, "--screen", "720x1280"});
        for (const json& line : startPlay()) portrait.send(line);
        json frame = portrait.step(1);
        EXPECT_EQ(portrait.get("@Play_UI/Turn_Device_Notice/GameObject.active"), true);
        EXPECT_EQ(frame["timeScale"], 0);
        portrait.send({{"op", "quit"}});
    }

    // The process id keeps test processes running side by side out of each other's store, and the
    // removal clears a leftover file so that the first run starts from defaults.
    std::string prefs = testing::TempDir() + "longshot-options-" + std::to_string(::getpid()) + ".db";
    std::remove(prefs.c_str());
    const std::string page = "@Play_UI/Options_Panel/Options_Page/";
    {
        // The block ends this runner before the second one opens the same store, so the options
        // have to come from the file.
        Runner first({"run", "--content", kContent, "--prefs", prefs});
        for (const json& line : startPlay()) first.send(line);
        first.send(pause);
        first.step(1);
        first.send(click("Play_UI/Pause_Screen/Options_Button"));
        first.set(page + "Aim_Sensitivity_Slider/Slider.value", 2);
        first.set(page + "Music_Volume_Slider/Slider.value", 0.25);
        first.send(click("Play_UI/Options_Panel/Options_Page/Shadows_Switch"));
        first.step(1);
        // The new sensitivity already applies in the running game, although it is still paused.
        EXPECT_EQ(first.get("Swipe_Cam.sensitivity"), 2);
        first.send({{"op", "quit"}});
    }
    Runner second({"run", "--content", kContent, "--prefs", prefs});
    second.send(load("SampleScene"));
    second.step(2);
    EXPECT_EQ(second.get("Swipe_Cam.sensitivity"), 2);
    // Both 2 and 0.25 are exact in binary floating point, so plain equality holds even after the
    // value has been stored and read back.
    EXPECT_EQ(second.get(page + "Music_Volume_Slider/Slider.value"), 0.25);
    // One click on the switch in the first run leaves shadows off here, so the default is on.
    EXPECT_EQ(second.get(page + "Shadows_Switch/Shadows_Off/GameObject.active"), true);
    EXPECT_EQ(second.get(page + "Shadows_Switch/Shadows_On/GameObject.active"), false);
    second.send({{"op", "quit"}});
    std::remove(prefs.c_str());
}

// The level's ambience plays under the game, by the theme its scenery is
// marked with, and the sound switch silences it with the other effects; in the
// towns the sniper's shot is the echoing variant.
TEST(MenusFlow, TheLevelsThemeChoosesItsAmbienceAndInTownsTheShot) {
    // rfind with position 0 matches only at the start of the name, which makes it a prefix test.
    auto ambience = [](const json& events) {
        std::vector<std::string> clips;
        for (auto& e : events["value"])
            if (e["clip"].get<std::string>().rfind("audio/ambience/", 0) == 0) clips.push_back(e["clip"]);
        return clips;
    };
    struct Case {
        int level;  // index, from 0
        const char* ambience;
        const char* shot;
    };
    // Indices 0 and 4, the desert and the city, expect the echoing shot; 7 and 17, the harbour and
    // the jungle, expect the plain one.
    for (const Case& c : {Case{0, "Desert", "audio/Sniper Shot Town"}, Case{4, "City", "audio/Sniper Shot Town"},
                          Case{7, "Harbour", "audio/Sniper Shot"}, Case{17, "Jungle", "audio/Sniper Shot"}}) {
        SCOPED_TRACE(c.level);
        auto replies = runScript({prefsSet("Next Level", c.level), load("SampleScene"), step(5),
                                  {{"op", "events"}, {"kind", "audio"}}, get("@Audio/Sniper_Sound/AudioSource.clip")});
        // Comparing the whole list also demands that the ambience starts exactly once in the five
        // steps, with no other theme beside it.
        EXPECT_EQ(ambience(replies[3]), std::vector<std::string>{std::string("audio/ambience/") + c.ambience});
        EXPECT_EQ(replies[4]["value"], c.shot);
    }
    // Stored 1 means off. No level is set, so this is level index 0, whose desert ambience was
    // heard above; its absence is therefore the switch's doing.
    auto off = runScript({prefsSet("Sound", 1), load("SampleScene"), step(5), {{"op", "events"}, {"kind", "audio"}}});
    EXPECT_TRUE(ambience(off[3]).empty());
}

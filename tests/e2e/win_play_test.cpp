// The end of a level in SampleScene through `longshot-headless run`: the
// final bullet, the win screen and its spin bar.
#include <gtest/gtest.h>

#include "support/headless_client.h"

using namespace e2e;

namespace {

// One enemy left with the total low enough: the head shot launches the
// final bullet in slow motion; its impact kills the enemy and restores time;
// the win screen opens with the rewards; watching the ad stops the bar.
TEST(WinPlay, TheFinalShotEndsInTheWinScreenAndWatchingTheAdStopsTheBar) {
    auto script = startPlay() + std::vector<json>{set("GameManager.Total_Enemy", 1),
                                                  set("GameManager.Enemy_Total_Health", 100), openScope(), step(30),
                                                  aim("Rifleman/Head")} +
                  fire();
    size_t fired = script.size() - 1;
    script = script + std::vector<json>{{{"op", "find"}, {"name", "Final_Bullet"}},
                                        get("CameraRotate.Cam2.enabled"),
                                        advance(1), get("@Rifleman/Healthmanager.EnemyHealth"),
                                        get("GameManager.Win_Screen.active"),
                                        advance(12)};
    size_t landed = script.size() - 1;
    script = script + std::vector<json>{get("@Rifleman/Healthmanager.EnemyHealth"),
                                        get("GameManager.Enemy_Total_Health"),
                                        get("GameManager.Total_Enemy"),
                                        get("GameManager.Win_Screen.active"),
                                        get("GameManager.Is_Game_Win"),
                                        get("CameraRotate.Match_Reward_Text.text"),
                                        get("CameraRotate.HeadShot_Count_Text.text"),
                                        get("CameraRotate.HeadShot_Reward_Text.text"),
                                        get("CameraRotate.Spin_Count"),
                                        get("CameraRotate.Spin_Value_Text.text"),
                                        call("@Sniper/CameraRotate", "Watch_Ad"),
                                        get("CameraRotate.Spin_Count"),
                                        get("CameraRotate.Total_Reward_Text.text"),
                                        get("CameraRotate.Spin_Button.localPosition"),
                                        advance(1),
                                        get("CameraRotate.Spin_Button.localPosition"),
                                        {{"op", "prefs"}}};
    auto replies = runScript(script);
    ASSERT_EQ(replies.size(), script.size() + 1);
    EXPECT_FLOAT_EQ(replies[fired]["timeScale"].get<float>(), 0.2f);
    ASSERT_EQ(replies[fired + 1]["value"].size(), 1u);
    EXPECT_EQ(replies[fired + 1]["value"][0]["path"], "Final_Bullet");
    EXPECT_EQ(replies[fired + 2]["value"], true);
    EXPECT_EQ(replies[fired + 4]["value"], 100.0) << "no damage until the bullet arrives";
    EXPECT_EQ(replies[fired + 5]["value"], false);
    EXPECT_FLOAT_EQ(replies[landed]["timeScale"].get<float>(), 1.0f);

    size_t k = landed + 1;
    EXPECT_EQ(replies[k++]["value"], 0.0);
    EXPECT_EQ(replies[k++]["value"], 0.0);
    EXPECT_EQ(replies[k++]["value"], 1) << "the bullet's kill is left to the win sequence";
    EXPECT_EQ(replies[k++]["value"], true);
    EXPECT_EQ(replies[k++]["value"], true);
    EXPECT_EQ(replies[k++]["value"], "50");
    EXPECT_EQ(replies[k++]["value"], "1");
    EXPECT_EQ(replies[k++]["value"], "10");
    int multiplier = replies[k++]["value"].get<int>();
    EXPECT_EQ(replies[k++]["value"], std::to_string(multiplier * 60));
    k++;  // Watch_Ad
    int kept = replies[k++]["value"].get<int>();
    EXPECT_EQ(replies[k++]["value"], std::to_string(kept * 60));
    json stopped = replies[k++]["value"];
    k++;
    EXPECT_EQ(replies[k++]["value"], stopped) << "the bar stays where it stopped";
    bool adCount = false;
    for (const json& entry : replies[k]["value"])
        if (entry["key"] == "Ad_Count") adCount = entry["value"] == 1;
    EXPECT_TRUE(adCount);
}

// A tap during the final bullet's flight hurries it to the impact: the same
// kill, the same win screen and rewards, the same lines in the same order, in
// a fraction of the frames. Without one the flight runs its whole slow motion.
TEST(WinPlay, ATapDuringTheFinalBulletsFlightReachesTheSameEndSooner) {
    struct Flight {
        int frames = 0;     // from the shot to the impact
        float flightTime = 0;
        std::vector<json> end;
        std::vector<std::string> lines;
        json afterwards;  // a second of play once it is over
    };
    auto fly = [](bool tap) {
        Runner r;
        for (const json& request : startPlay() + std::vector<json>{set("GameManager.Total_Enemy", 1),
                                                                   set("GameManager.Enemy_Total_Health", 100),
                                                                   openScope(), step(30), aim("Rifleman/Head")} +
                                       fire())
            r.send(request);
        r.send({{"op", "log"}});
        Flight f;
        f.flightTime = r.get("Bullet.T_Time").get<float>();
        for (json frame = r.step(0); frame["timeScale"].get<float>() < 1 && f.frames < 5000; ++f.frames) {
            if (tap && f.frames == 10) r.send(pointer("press"));
            if (tap && f.frames == 11) r.send(pointer("release"));
            frame = r.step(1);
        }
        r.advance(12);
        for (const char* path : {"@Rifleman/Healthmanager.EnemyHealth", "GameManager.Enemy_Total_Health",
                                 "GameManager.Total_Enemy", "GameManager.Win_Screen.active", "GameManager.Is_Game_Win",
                                 "CameraRotate.Match_Reward_Text.text", "CameraRotate.HeadShot_Count_Text.text",
                                 "CameraRotate.HeadShot_Reward_Text.text", "CameraRotate.Total_Reward_Text.text"})
            f.end.push_back(r.get(path));
        const json log = r.send({{"op", "log"}});
        for (const json& line : log["value"]) f.lines.push_back(line["text"]);
        json before = r.step(0);
        json after = r.step(60);
        f.afterwards = {after["time"].get<double>() - before["time"].get<double>(),
                        after["realTime"].get<double>() - before["realTime"].get<double>()};
        return f;
    };
    Flight slow = fly(false), hurried = fly(true);

    const float framesAtSlowMotion = slow.flightTime / (0.2f / 60);
    // The target walks on its path meanwhile and the bullet strikes its collider's skin, not its centre.
    EXPECT_NEAR(slow.frames, framesAtSlowMotion, framesAtSlowMotion * 0.05f) << "no tap: the whole flight in slow motion";
    EXPECT_LT(hurried.frames, slow.frames / 3);
    EXPECT_EQ(hurried.end, slow.end);
    EXPECT_EQ(slow.end[0], 0.0);
    EXPECT_EQ(hurried.lines, slow.lines);
    EXPECT_FALSE(slow.lines.empty());
    EXPECT_NEAR(hurried.afterwards[0].get<double>(), hurried.afterwards[1].get<double>(), 1e-4)
        << "game time keeps the wall clock's pace again";
}

}  // namespace

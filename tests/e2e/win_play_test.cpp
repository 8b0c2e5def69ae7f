// The end of a level in SampleScene through `longshot-headless run`: the
// final bullet, the win screen and its spin bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Runs one scripted session and returns one reply per request line.
std::vector<json> runSession(const std::vector<json>& requests) {
    auto script = std::filesystem::temp_directory_path() /
                  ("win_play_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    {
        std::ofstream out(script);
        for (const json& r : requests) out << r.dump() << "\n";
        out << R"({"op":"quit"})" << "\n";
    }
    std::string command = std::string("\"") + LONGSHOT_BIN_DIR + "/longshot-headless\" run --content \"" +
                          LONGSHOT_CONTENT_DIR + "\" < \"" + script.string() + "\" 2>/dev/null";
    std::vector<json> replies;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1 << 16];
        std::string line;
        while (fgets(buffer, sizeof buffer, pipe)) {
            line += buffer;
            if (line.empty() || line.back() != '\n') continue;
            replies.push_back(json::parse(line));
            line.clear();
        }
        pclose(pipe);
    }
    std::filesystem::remove(script);
    EXPECT_EQ(replies.size(), requests.size() + 1) << "one reply per request and the quit";
    for (size_t k = 0; k < replies.size() && k < requests.size(); ++k)
        EXPECT_TRUE(replies[k].value("ok", false)) << requests[k].dump() << " -> " << replies[k].dump();
    return replies;
}

json get(const std::string& path) { return {{"op", "get"}, {"path", path}}; }
json set(const std::string& path, json value) { return {{"op", "set"}, {"path", path}, {"value", std::move(value)}}; }
json frames(int n) { return {{"op", "step"}, {"frames", n}}; }
json seconds(double s) { return {{"op", "advance"}, {"seconds", s}}; }

// What a client sends to start play while the menus are not there: enable
// swipe aiming and show the play controls, as the play button would.
std::vector<json> startPlay() {
    return {{{"op", "load"}, {"scene", "SampleScene"}},
            frames(2),
            set("@Swipe_Rig/Swipe_Cam.enabled", true),
            set("@Play_UI/Play_Area_Canvas/GameObject.active", true),
            set("@Play_UI/Play_Area_Canvas/Main_Button_Canvas/GameObject.active", true),
            frames(1)};
}

json openScope() {
    return {{"op", "click"}, {"object", "Play_UI/Play_Area_Canvas/Main_Button_Canvas/Main_Button_Canvas_Button/Scope_Open_Button"}};
}
// Lifting the finger anywhere fires while the scope is open.
const std::vector<json> kFire = {{{"op", "pointer"}, {"action", "press"}}, frames(1),
                                 {{"op", "pointer"}, {"action", "release"}}, frames(2)};

std::vector<json> operator+(std::vector<json> a, const std::vector<json>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One enemy left with the total low enough: the head shot launches the
// final bullet in slow motion; its impact kills the enemy and restores time;
// the win screen opens with the rewards; watching the ad stops the bar.
TEST(WinPlay, TheFinalShotEndsInTheWinScreenAndWatchingTheAdStopsTheBar) {
    auto script = startPlay() + std::vector<json>{set("GameManager.Total_Enemy", 1),
                                                  set("GameManager.Enemy_Total_Health", 100), openScope(), frames(30),
                                                  {{"op", "aim"}, {"path", "Rifleman/Head"}}} +
                  kFire;
    size_t fired = script.size() - 1;
    script = script + std::vector<json>{{{"op", "find"}, {"name", "Final_Bullet"}},
                                        get("CameraRotate.Cam2.enabled"),
                                        seconds(1), get("@Rifleman/Healthmanager.EnemyHealth"),
                                        get("GameManager.Win_Screen.active"),
                                        seconds(12)};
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
                                        {{"op", "call"}, {"path", "@Sniper/CameraRotate"}, {"method", "Watch_Ad"}},
                                        get("CameraRotate.Spin_Count"),
                                        get("CameraRotate.Total_Reward_Text.text"),
                                        get("CameraRotate.Spin_Button.localPosition"),
                                        seconds(1),
                                        get("CameraRotate.Spin_Button.localPosition"),
                                        {{"op", "prefs"}}};
    auto replies = runSession(script);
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

}  // namespace

// The sniper's side of SampleScene through `longshot-headless run`: enable
// play, aim, open the scope, fire; and the mission-failed screen.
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
                  ("sniper_play_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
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

// The level's enemies walk their paths: the aim comes last, just before the shot.
TEST(SniperPlay, AHeadShotTakesOneHundredAndCountsAsAHeadShot) {
    const std::string enemy = "@Rifleman/";
    auto script = startPlay();
    size_t aim = script.size();
    script = script + std::vector<json>{{{"op", "aim"}, {"path", "Rifleman/Head"}}, frames(2),
                                        get("GameManager.Aim_Red.active"), get(enemy + "Healthmanager.EnemyHealth"),
                                        get("GameManager.Total_Enemy"), openScope(), frames(30)};
    size_t scoped = script.size();
    script = script + std::vector<json>{get("GameManager.Is_Scope_On"), {{"op", "aim"}, {"path", "Rifleman/Head"}}} + kFire +
             std::vector<json>{get(enemy + "Healthmanager.EnemyHealth"), get("CameraRotate.HeadShot_Count"),
                               get("GameManager.Enemy_Total_Health"), get("CameraRotate.Bullet"),
                               get("GameManager.Is_Scope_On"), get(enemy + "Terrorist_Move.Is_Alert")};
    auto replies = runSession(script);
    ASSERT_EQ(replies.size(), script.size() + 1);
    size_t n = script.size();
    EXPECT_EQ(replies[aim]["tag"], "Head");
    EXPECT_EQ(replies[aim + 2]["value"], true);  // the red aim mark is on the target
    EXPECT_EQ(replies[aim + 3]["value"], 100.0);
    EXPECT_EQ(replies[aim + 4]["value"], 2);      // more than one enemy: no final shot
    EXPECT_EQ(replies[scoped]["value"], true);
    EXPECT_EQ(replies[scoped + 1]["tag"], "Head");
    EXPECT_EQ(replies[n - 6]["value"], 0.0);
    EXPECT_EQ(replies[n - 5]["value"], 1);
    EXPECT_EQ(replies[n - 4]["value"], 100.0);
    EXPECT_EQ(replies[n - 3]["value"], 3);
    EXPECT_EQ(replies[n - 2]["value"], false);  // the shot closed the scope
    EXPECT_EQ(replies[n - 1]["value"], true);   // the first hit alerted the enemies
}

TEST(SniperPlay, AShotIntoTheSkyStillCostsABulletAndClosesTheScope) {
    auto script = startPlay() + std::vector<json>{openScope(), frames(30),
                                                  set("@Swipe_Rig/Transform.eulerAngles", json::array({-60, 0, 0}))} +
                  kFire +
                  std::vector<json>{get("CameraRotate.Bullet"), get("GameManager.Is_Scope_On"),
                                    get("GameManager.ScopeButton.active"), get("GameManager.Main_Button_Canvas.active"),
                                    get("@Rifleman/Terrorist_Move.Is_Alert"), get("GameManager.Enemy_Total_Health")};
    auto replies = runSession(script);
    ASSERT_EQ(replies.size(), script.size() + 1);
    size_t n = script.size();
    EXPECT_EQ(replies[n - 6]["value"], 3);
    EXPECT_EQ(replies[n - 5]["value"], false);
    EXPECT_EQ(replies[n - 4]["value"], false);
    EXPECT_EQ(replies[n - 3]["value"], true);
    EXPECT_EQ(replies[n - 2]["value"], false);  // nothing was hit, so no alert
    EXPECT_EQ(replies[n - 1]["value"], 200.0);
}

TEST(SniperPlay, ThePlayerFallingToZeroOpensMissionFailedThreeSecondsLater) {
    const std::string player = "@Swipe_Rig/Main Camera/Healthmanager";
    auto script = startPlay() + std::vector<json>{set(player + ".PlayerHealth", 0),
                                                  {{"op", "call"}, {"path", player}, {"method", "damage_Player"}},
                                                  get("GameManager.Play_Area_Canvas.active"),
                                                  seconds(2.9), get("GameManager.Mission_Failed.active"),
                                                  seconds(0.2), get("GameManager.Mission_Failed.active"),
                                                  seconds(2.0), get("GameManager.No_Tnx_Button.active")};
    auto replies = runSession(script);
    ASSERT_EQ(replies.size(), script.size() + 1);
    size_t n = script.size();
    EXPECT_EQ(replies[n - 7]["value"], false);
    EXPECT_EQ(replies[n - 5]["value"], false);
    EXPECT_EQ(replies[n - 3]["value"], true);
    EXPECT_EQ(replies[n - 1]["value"], true);
}

}  // namespace

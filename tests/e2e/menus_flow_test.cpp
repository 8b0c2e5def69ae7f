// The menu layer of SampleScene through `longshot-headless run`: the first
// menu state, a settings switch, the play control, a won level paid and
// reloaded, and a failed mission continued through the rewarded ad.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The content tree the sessions play: the source tree's, with the menu part
// included in the game scene should the scene not include it yet.
fs::path contentDir() {
    static const fs::path dir = [] {
        fs::path source = LONGSHOT_CONTENT_DIR;
        json scene = json::parse(std::ifstream(source / "scenes/SampleScene.json"));
        auto& include = scene["include"];
        if (std::find(include.begin(), include.end(), "SampleScene/menus.json") != include.end()) return source;
        fs::path copy = fs::temp_directory_path() / ("menus_flow_content_" + std::to_string(::getpid()));
        fs::remove_all(copy);
        fs::copy(source, copy, fs::copy_options::recursive);
        include.push_back("SampleScene/menus.json");
        std::ofstream(copy / "scenes/SampleScene.json") << scene.dump(2);
        return copy;
    }();
    return dir;
}

std::vector<json> runSession(const std::vector<json>& requests) {
    auto script = fs::temp_directory_path() /
                  ("menus_flow_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    {
        std::ofstream out(script);
        for (const json& r : requests) out << r.dump() << "\n";
        out << R"({"op":"quit"})" << "\n";
    }
    std::string command = std::string("\"") + LONGSHOT_BIN_DIR + "/longshot-headless\" run --content \"" +
                          contentDir().string() + "\" < \"" + script.string() + "\" 2>/dev/null";
    std::vector<json> replies;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1 << 16];
        std::string line;
        while (fgets(buffer, sizeof buffer, pipe)) {
            line += buffer;
            if (line.back() != '\n') continue;
            replies.push_back(json::parse(line));
            line.clear();
        }
        pclose(pipe);
    }
    fs::remove(script);
    EXPECT_EQ(replies.size(), requests.size() + 1) << "one reply per request and the quit";
    for (size_t k = 0; k < replies.size() && k < requests.size(); ++k)
        EXPECT_TRUE(replies[k].value("ok", false)) << requests[k].dump() << " -> " << replies[k].dump();
    replies.resize(requests.size() + 1);
    return replies;
}

json get(const std::string& path) { return {{"op", "get"}, {"path", path}}; }
json set(const std::string& path, json value) { return {{"op", "set"}, {"path", path}, {"value", std::move(value)}}; }
json frames(int n) { return {{"op", "step"}, {"frames", n}}; }
json click(const std::string& object) { return {{"op", "click"}, {"object", object}}; }
json call(const std::string& method) { return {{"op", "call"}, {"path", "Game_Canvas"}, {"method", method}}; }

int prefInt(const json& prefsReply, const std::string& key) {
    for (auto& e : prefsReply["value"])
        if (e["key"] == key) return e["value"].get<int>();
    return 0;
}

const std::string kMenu = "Play_UI/Main_Screen/";

TEST(MenusFlow, FirstStateSwitchAndPlayControl) {
    auto r = runSession({{{"op", "load"}, {"scene", "SampleScene"}},
                         frames(20),
                         get("@" + kMenu + "Header_Footer/Footer/Footer_Button_2/Transform.localPosition"),
                         get("@" + kMenu + "Header_Footer/Footer/Footer_Button_1/Transform.localPosition"),
                         get("@" + kMenu + "Header_Footer/Header/Coin_Text/Text.text"),
                         click(kMenu + "Header_Footer/Header/Settings_Button"),
                         click(kMenu + "Setting_Page/Music_Switch"),
                         frames(1),
                         {{"op", "prefs"}},
                         get("@" + kMenu + "Setting_Page/Music_Switch/Music_BT_On/GameObject.active"),
                         click(kMenu + "Setting_Page/Setting_Close_Button"),
                         click(kMenu + "Main_Screen_BG/Play_Button"),
                         frames(1),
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
    auto r = runSession({{{"op", "load"}, {"scene", "SampleScene"}},
                         frames(2),
                         set("CameraRotate.Total_Reward", 120),
                         set("CameraRotate.Spin_Count", 4),
                         call("Level_Complete"),
                         frames(3),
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
    auto r = runSession({{{"op", "load"}, {"scene", "SampleScene"}},
                         frames(2),
                         {{"op", "ads"}, {"action", "complete_loads"}},
                         frames(1),
                         set("@Play_UI/Mission_Failed/GameObject.active", true),
                         click("Play_UI/Mission_Failed/Watch_Ad_Button"),
                         {{"op", "ads"}, {"action", "earn"}},
                         frames(2),
                         {{"op", "prefs"}},
                         get("@Play_UI/Mission_Failed/GameObject.active"),
                         get("@Play_UI/Play_Area_Canvas/GameObject.active")});
    EXPECT_EQ(r[6]["value"], true);
    EXPECT_EQ(prefInt(r[8], "Ad_Count"), 0);
    EXPECT_EQ(r[9]["value"], false);
    EXPECT_EQ(r[10]["value"], true);
}

}  // namespace

// `longshot --script` in a real window under Xvfb: SampleScene's play area and
// scope view as saved screenshots, checked against what the scene says: the
// level's sky gradient, the scope's dark mask around a clear centre, and the
// open-scope control drawn where its rect transform puts it.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
const std::string kPlayArea = "Play_UI/Play_Area_Canvas";
const std::string kScopeButton = kPlayArea + "/Main_Button_Canvas/Main_Button_Canvas_Button/Scope_Open_Button";

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool ok() const { return width > 0; }
    // Channels 0..1 at a pixel, y down from the top.
    engine::Color at(int x, int y) const {
        const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
};

Picture readPng(const fs::path& file) {
    Picture pic;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &pic.width, &pic.height, &channels, 3);
    if (!data) return {};
    pic.rgb.assign(data, data + size_t(pic.width) * pic.height * 3);
    stbi_image_free(data);
    return pic;
}

float luminance(engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
float difference(engine::Color a, engine::Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

bool haveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

// The same scene, built in this process by the engine alone: where the camera
// looks, the sky the level set, and where the layout puts the controls.
struct SceneFacts {
    engine::World world;
    explicit SceneFacts(int width = kWidth, int height = kHeight) {
        engine::log::setEcho(false);
        world.system<engine::Screen>().setSize(width, height);
        world.system<engine::Preferences>().open(":memory:");
        auto content = std::make_shared<engine::content::Content>(LONGSHOT_CONTENT_DIR);
        content->install(world);
        keep = content;
        world.loadSceneNow("SampleScene");
        world.run(2, 1.0f / 60);
    }
    std::shared_ptr<engine::content::Content> keep;
};

// Runs the player on a script; the replies, one per line. `width` x `height`
// is the window in points, drawn `pixelRatio` times finer.
std::vector<json> runPlayer(const std::vector<json>& script, const fs::path& dir, int width = kWidth,
                            int height = kHeight, int pixelRatio = 1) {
    fs::path file = dir / "script.txt";
    {
        std::ofstream out(file);
        for (const json& line : script) out << line.dump() << "\n";
    }
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string screen = std::to_string(width * pixelRatio) + "x" + std::to_string(height * pixelRatio);
    std::string command = "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 " + screen + "x24' \"" +
                          std::string(LONGSHOT_BIN_DIR) + "/longshot\" --window " + size + " --pixel-ratio " +
                          std::to_string(pixelRatio) + " --script \"" + file.string() + "\" 2> \"" +
                          (dir / "stderr.txt").string() + "\"";
    std::vector<json> replies;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1 << 16];
        while (fgets(buffer, sizeof buffer, pipe)) replies.push_back(json::parse(buffer, nullptr, false));
        pclose(pipe);
    }
    return replies;
}

// The play area's controls laid out for a screen of that many pixels, as the
// player would show them once play starts.
SceneFacts& showPlayControls(SceneFacts& facts) {
    for (const std::string& path : {kPlayArea, kPlayArea + "/Main_Button_Canvas"})
        if (engine::GameObject* o = facts.world.scene().findIncludingInactive(path)) o->setActive(true);
    return facts;
}

// Where the layout puts an element on a screen of that many pixels, bottom-left origin.
engine::Rect laidOut(SceneFacts& facts, const std::string& path, int width, int height) {
    engine::GameObject* o = facts.world.scene().findIncludingInactive(path);
    if (!o) throw std::runtime_error("no " + path);
    auto rect = engine::elementRect(*o, {float(width), float(height)});
    if (!rect) throw std::runtime_error(path + " has no rect");
    return rect->bounds();
}

// The open-scope control, a dark see-through panel, drawn where the layout puts it.
void expectScopeControlWhereTheLayoutPutsIt(const Picture& shot) {
    SceneFacts facts(shot.width, shot.height);
    engine::Rect r = laidOut(showPlayControls(facts), kScopeButton, shot.width, shot.height);
    auto pixelAt = [&](float fx, float fy) {  // fractions of the rect, from its bottom left
        int x = int(r.x + r.width * fx), y = shot.height - 1 - int(r.y + r.height * fy);
        return shot.at(std::clamp(x, 0, shot.width - 1), std::clamp(y, 0, shot.height - 1));
    };
    // Inside its fill, clear of the outline and the cut corners of its picture.
    for (auto [fx, fy] : {std::pair{0.25f, 0.25f}, std::pair{0.75f, 0.25f}, std::pair{0.25f, 0.75f}, std::pair{0.75f, 0.75f}}) {
        engine::Color inside = pixelAt(fx, fy);
        engine::Color outside = pixelAt(fx < 0.5f ? -0.15f : 1.15f, fy);
        EXPECT_LT(luminance(inside), 0.35f) << "inside the control at " << fx << "," << fy;
        EXPECT_GT(luminance(outside) - luminance(inside), 0.1f) << "beside the control at " << fx << "," << fy;
    }
}

class PlayerScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveProgram("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
        if (!fs::exists(fs::path(LONGSHOT_BIN_DIR) / "longshot"))
            GTEST_SKIP() << "the windowed player is not built (LONGSHOT_PLAYER=OFF)";
    }
};

TEST_F(PlayerScreenshots, PlayAreaAndScopeViewAreDrawnAsTheSceneSays) {
    fs::path dir = fs::temp_directory_path() / ("longshot_player_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path play = dir / "play.png", scope = dir / "scope.png";
    auto step = [](int n) { return json{{"op", "step"}, {"frames", n}}; };
    std::vector<json> script = {
        {{"op", "load"}, {"scene", "SampleScene"}},
        step(2),
        {{"op", "click"}, {"object", "Play_UI/Main_Screen/Main_Screen_BG/Play_Button"}},
        step(30),
        {{"op", "screenshot"}, {"path", play.string()}},
        {{"op", "click"}, {"object", kScopeButton}},
        step(40),
        {{"op", "screenshot"}, {"path", scope.string()}},
        {{"op", "quit"}},
    };
    std::vector<json> replies = runPlayer(script, dir);
    std::ifstream errors(dir / "stderr.txt");
    std::string stderrText((std::istreambuf_iterator<char>(errors)), {});
    ASSERT_EQ(replies.size(), script.size()) << stderrText;
    for (size_t i = 0; i < script.size(); ++i)
        EXPECT_TRUE(replies[i].value("ok", false)) << script[i].dump() << " -> " << replies[i].dump();

    Picture shot = readPng(play);
    ASSERT_TRUE(shot.ok()) << "no play-area screenshot";
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    std::set<uint32_t> colours;
    for (int y = 0; y < kHeight; y += 8)
        for (int x = 0; x < kWidth; x += 8) {
            engine::Color c = shot.at(x, y);
            colours.insert(uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255));
        }
    EXPECT_GT(colours.size(), 100u) << "the play area looks blank";

    SceneFacts facts;
    auto& env = facts.world.system<engine::RenderSettings>();
    ASSERT_TRUE(env.skybox) << "the level sets a sky material";
    engine::Camera* main = engine::Camera::main(facts.world);
    ASSERT_NE(main, nullptr);
    // High in the view, clear of the top bar's labels: only sky there.
    for (auto [x, y] : {std::pair{200, 110}, std::pair{900, 130}, std::pair{640, 200}}) {
        engine::Ray ray = main->screenPointToRay({float(x), float(kHeight - 1 - y)});
        engine::Color expected = env.skybox->skyColorAt(ray.direction.y);
        EXPECT_LT(difference(shot.at(x, y), expected), 0.04f) << "sky at " << x << "," << y;
    }

    expectScopeControlWhereTheLayoutPutsIt(shot);

    Picture view = readPng(scope);
    ASSERT_TRUE(view.ok()) << "no scope screenshot";
    for (auto [x, y] : {std::pair{2, 2}, std::pair{kWidth - 3, 2}, std::pair{2, kHeight - 3},
                        std::pair{kWidth - 3, kHeight - 3}})
        EXPECT_LT(luminance(view.at(x, y)), 0.08f) << "scope corner " << x << "," << y;
    // Off the crosshair's lines, near the middle of the lens.
    int cx = kWidth / 2, cy = kHeight / 2;
    float clear = 0;
    for (auto [dx, dy] : {std::pair{40, 40}, std::pair{-40, 40}, std::pair{40, -40}, std::pair{-40, -40}})
        clear = std::max(clear, luminance(view.at(cx + dx, cy + dy)));
    EXPECT_GT(clear, 0.2f) << "the scope's centre is dark";
    fs::remove_all(dir);
}

// The pictures of a level's scenery are let go when another level replaces
// it: level 1 shown again after level 13's green town looks as it did the
// first time, pixel for pixel, and level 13 as it does in a run of its own.
TEST_F(PlayerScreenshots, ALevelShownAgainAfterAnotherThemesLevelLooksTheSame) {
    fs::path dir = fs::temp_directory_path() / ("longshot_player_levels_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto showLevel = [](int index, const fs::path& shot) {
        return std::vector<json>{
            {{"op", "prefs_set"}, {"key", "Next Level"}, {"int", index}},
            {{"op", "load"}, {"scene", "SampleScene"}},
            {{"op", "step"}, {"frames", 2}},
            {{"op", "click"}, {"object", "Play_UI/Main_Screen/Main_Screen_BG/Play_Button"}},
            {{"op", "step"}, {"frames", 30}},
            {{"op", "screenshot"}, {"path", shot.string()}},
        };
    };
    std::vector<json> script;
    for (auto [index, name] : {std::pair{0, "first.png"}, std::pair{12, "other.png"}, std::pair{0, "again.png"}}) {
        std::vector<json> part = showLevel(index, dir / name);
        script.insert(script.end(), part.begin(), part.end());
    }
    std::vector<json> alone = showLevel(12, dir / "alone.png");
    for (const std::vector<json>* run : {&script, &alone}) {
        std::vector<json> replies = runPlayer(*run, dir);
        ASSERT_EQ(replies.size(), run->size());
        for (size_t i = 0; i < run->size(); ++i)
            EXPECT_TRUE(replies[i].value("ok", false)) << (*run)[i].dump() << " -> " << replies[i].dump();
    }
    for (auto [a, b] : {std::pair{"first.png", "again.png"}, std::pair{"alone.png", "other.png"}}) {
        Picture expected = readPng(dir / a), shown = readPng(dir / b);
        ASSERT_TRUE(expected.ok() && shown.ok()) << a << " or " << b << " missing";
        size_t differing = 0;
        for (size_t i = 0; i < expected.rgb.size(); ++i) differing += expected.rgb[i] != shown.rgb[i];
        EXPECT_EQ(differing, 0u) << b << " against " << a;
    }
    Picture first = readPng(dir / "first.png"), other = readPng(dir / "other.png");
    size_t apart = 0;
    for (size_t i = 0; i < first.rgb.size(); ++i) apart += std::abs(int(first.rgb[i]) - int(other.rgb[i])) > 16;
    EXPECT_GT(apart, first.rgb.size() / 10) << "level 13 should not look like level 1";
    fs::remove_all(dir);
}

// The options' resolution scale, taken at the next load of the level: the
// world is drawn at half the window's pixels and stretched (softer detail
// along the town's skyline), while the interface keeps every pixel it had.
// Loading the level a second time in the window draws nothing of the first.
TEST_F(PlayerScreenshots, AtHalfResolutionTheWorldIsSofterAndTheInterfaceUnchanged) {
    fs::path dir = fs::temp_directory_path() / ("longshot_player_scale_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path full = dir / "full.png", half = dir / "half.png";
    auto step = [](int n) { return json{{"op", "step"}, {"frames", n}}; };
    auto playAndShoot = [&](const fs::path& shot) {
        return std::vector<json>{{{"op", "load"}, {"scene", "SampleScene"}}, step(2),
                                 {{"op", "click"}, {"object", "Play_UI/Main_Screen/Main_Screen_BG/Play_Button"}}, step(30),
                                 {{"op", "screenshot"}, {"path", shot.string()}}};
    };
    std::vector<json> script = playAndShoot(full);
    script.push_back({{"op", "prefs_set"}, {"key", "Resolution Scale"}, {"float", 0.5}});
    for (const json& line : playAndShoot(half)) script.push_back(line);
    script.push_back({{"op", "quit"}});
    std::vector<json> replies = runPlayer(script, dir);
    ASSERT_EQ(replies.size(), script.size()) << "the player stopped short";
    for (size_t i = 0; i < script.size(); ++i)
        EXPECT_TRUE(replies[i].value("ok", false)) << script[i].dump() << " -> " << replies[i].dump();
    Picture a = readPng(full), b = readPng(half);
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_EQ(b.width, kWidth);

    // Detail: the mean step between neighbouring pixels along the skyline.
    auto detail = [](const Picture& p) {
        double sum = 0;
        int n = 0;
        for (int y = kHeight / 2 - 20; y < kHeight / 2 + 60; ++y)
            for (int x = 300; x < 1000; ++x, ++n) sum += difference(p.at(x, y), p.at(x + 1, y));
        return sum / n;
    };
    EXPECT_LT(detail(b), detail(a) * 0.85) << "full " << detail(a) << ", half " << detail(b);

    SceneFacts facts;
    facts.world.scene().findIncludingInactive(kPlayArea)->setActive(true);
    engine::GameObject* bar = facts.world.scene().findIncludingInactive(kPlayArea + "/Player_HealthBar");
    ASSERT_NE(bar, nullptr);
    engine::Rect r = engine::elementRect(*bar, {float(kWidth), float(kHeight)})->bounds();
    float most = 0;
    for (int y = kHeight - int(r.y + r.height) + 2; y < kHeight - int(r.y) - 2; ++y)
        for (int x = int(r.x) + 2; x < int(r.x + r.width) - 2; ++x) most = std::max(most, difference(a.at(x, y), b.at(x, y)));
    EXPECT_LT(most, 0.02f) << "the health bar changed with the world's resolution";
    fs::remove_all(dir);
}

// The HUD on a phone's 19.5:9 and a tablet's 4:3: the health panel keeps the
// top-left corner and the scope control the bottom-right one, whole on
// screen, and the health bar is drawn where the layout puts it.
TEST_F(PlayerScreenshots, TheHudKeepsItsCornersOnPhoneAndTabletShapes) {
    for (auto [width, height] : {std::pair{1560, 720}, std::pair{960, 720}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        fs::path dir = fs::temp_directory_path() / ("longshot_hud_" + std::to_string(::getpid()) + "_" + std::to_string(width));
        fs::create_directories(dir);
        fs::path play = dir / "play.png";
        std::vector<json> script = {{{"op", "load"}, {"scene", "SampleScene"}},
                                    {{"op", "step"}, {"frames", 2}},
                                    {{"op", "click"}, {"object", "Play_UI/Main_Screen/Main_Screen_BG/Play_Button"}},
                                    {{"op", "step"}, {"frames", 30}},
                                    {{"op", "screenshot"}, {"path", play.string()}},
                                    {{"op", "quit"}}};
        ASSERT_EQ(runPlayer(script, dir, width, height).size(), script.size());
        Picture shot = readPng(play);
        ASSERT_TRUE(shot.ok());
        ASSERT_EQ(shot.width, width);

        SceneFacts facts(width, height);
        facts.world.scene().findIncludingInactive(kPlayArea)->setActive(true);
        facts.world.scene().findIncludingInactive(kPlayArea + "/Main_Button_Canvas")->setActive(true);
        struct Corner { std::string path; bool left, top; };
        for (const Corner& c : {Corner{kPlayArea + "/Health_Panel", true, true}, Corner{kScopeButton, false, false}}) {
            engine::GameObject* o = facts.world.scene().findIncludingInactive(c.path);
            ASSERT_NE(o, nullptr) << c.path;
            engine::Rect r = engine::elementRect(*o, {float(width), float(height)})->bounds();
            EXPECT_GE(r.x, 0) << c.path;
            EXPECT_LE(r.x + r.width, width) << c.path;
            EXPECT_GE(r.y, 0) << c.path;
            EXPECT_LE(r.y + r.height, height) << c.path;
            EXPECT_LT(c.left ? r.x : width - (r.x + r.width), 0.1f * width) << c.path << " left its corner";
            EXPECT_LT(c.top ? height - (r.y + r.height) : r.y, 0.1f * height) << c.path << " left its corner";
        }
        // The health bar is drawn where the layout puts it: green at its middle.
        engine::GameObject* bar = facts.world.scene().findIncludingInactive(kPlayArea + "/Player_HealthBar");
        ASSERT_NE(bar, nullptr);
        engine::Rect r = engine::elementRect(*bar, {float(width), float(height)})->bounds();
        engine::Color c = shot.at(int(r.x + r.width * 0.5f), height - 1 - int(r.y + r.height * 0.5f));
        EXPECT_GT(c.g, c.r + 0.2f);
        EXPECT_GT(c.g, c.b + 0.2f);
        fs::remove_all(dir);
    }
}

// As on a phone's high-density screen: the window is 780x360 points and the
// drawable 1560x720 pixels. The HUD is laid out for the pixels (the scope
// control in its corner at its size, not twice too big from the top left),
// and a tap at the control's place in points opens the scope.
TEST_F(PlayerScreenshots, AtPixelRatioTwoTheHudFitsThePixelsAndATapInPointsHitsItsControl) {
    constexpr int kRatio = 2, kPointsWide = 780, kPointsHigh = 360;
    const int width = kPointsWide * kRatio, height = kPointsHigh * kRatio;
    fs::path dir = fs::temp_directory_path() / ("longshot_ratio_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path play = dir / "play.png";
    SceneFacts facts(width, height);
    engine::Rect r = laidOut(showPlayControls(facts), kScopeButton, width, height);
    // The control's middle in points from the window's top left.
    const double tapX = (r.x + r.width / 2) / kRatio, tapY = (height - (r.y + r.height / 2)) / kRatio;
    std::vector<json> script = {{{"op", "load"}, {"scene", "SampleScene"}},
                                {{"op", "step"}, {"frames", 2}},
                                {{"op", "click"}, {"object", "Play_UI/Main_Screen/Main_Screen_BG/Play_Button"}},
                                {{"op", "step"}, {"frames", 30}},
                                {{"op", "screenshot"}, {"path", play.string()}},
                                {{"op", "get"}, {"path", "GameManager.Scope_Cam.active"}},
                                {{"op", "tap"}, {"x", tapX}, {"y", tapY}},
                                {{"op", "step"}, {"frames", 40}},
                                {{"op", "get"}, {"path", "GameManager.Scope_Cam.active"}},
                                {{"op", "quit"}}};
    std::vector<json> replies = runPlayer(script, dir, kPointsWide, kPointsHigh, kRatio);
    ASSERT_EQ(replies.size(), script.size());
    EXPECT_EQ(replies[4]["width"], width) << "the drawable is the pixels";
    EXPECT_EQ(replies[5]["value"], false);
    EXPECT_TRUE(replies[6].value("ok", false)) << replies[6].dump();
    EXPECT_EQ(replies[8]["value"], true) << "the tap at (" << tapX << ", " << tapY << ") points missed the scope control";

    Picture shot = readPng(play);
    ASSERT_TRUE(shot.ok());
    ASSERT_EQ(shot.width, width);
    expectScopeControlWhereTheLayoutPutsIt(shot);
    fs::remove_all(dir);
}

}  // namespace

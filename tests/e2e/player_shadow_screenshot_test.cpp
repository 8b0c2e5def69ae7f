// `longshot` under Xvfb keeps the shadows of still things between frames and
// draws the moving ones over them: a pole that is moved and then stands
// still again throws its shadow where it stands now and nowhere it stood
// before, while the shadow of a pole that never moved stays.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

const char* kScene = R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -7], "rotation": [30, 0, 0],
   "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "clear": "SolidColor", "backgroundColor": [0.1, 0.1, 0.1]}}]},
  {"id": "sun", "name": "Sun", "rotation": [50, 90, 0], "components": [{"type": "Light"}]},
  {"id": "ground", "name": "Ground", "components": [{"type": "MeshRenderer", "fields": {"primitive": "Plane", "color": [0.8, 0.8, 0.8]}}]},
  {"id": "still", "name": "Still", "position": [1, 1, 1], "scale": [0.8, 2, 0.8],
   "components": [{"type": "MeshRenderer", "fields": {"primitive": "Cube", "color": [0.8, 0.2, 0.2]}}]},
  {"id": "mover", "name": "Mover", "position": [-2, 1, 0], "scale": [0.8, 2, 0.8],
   "components": [{"type": "MeshRenderer", "fields": {"primitive": "Cube", "color": [0.2, 0.2, 0.8]}}]}]})";

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Mean brightness 0..1 at a pixel given from the bottom left, as screen points are.
    float brightnessAt(engine::Vec3 screen) const {
        int x = std::clamp(int(screen.x), 0, width - 1), y = std::clamp(height - 1 - int(screen.y), 0, height - 1);
        const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return (p[0] + p[1] + p[2]) / (3 * 255.0f);
    }
};

Shot load(const fs::path& file) {
    Shot pic;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &pic.width, &pic.height, &channels, 3);
    if (data) pic.rgb.assign(data, data + size_t(pic.width) * size_t(pic.height) * 3);
    stbi_image_free(data);
    return pic;
}

}  // namespace

TEST(PlayerShadowScreenshot, AThingMovedAndStillAgainThrowsItsShadowOnlyWhereItStandsNow) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    if (!fs::exists(fs::path(LONGSHOT_BIN_DIR) / "longshot")) GTEST_SKIP() << "the windowed player is not built";
    engine::log::setEcho(false);
    fs::path dir = fs::temp_directory_path() / ("longshot_shadow_shot_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto write = [&](const std::string& name, const std::string& bytes) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    write("scenes/Shot.json", kScene);
    write("layers.json", R"({"layers": ["Default"], "tags": ["Untagged", "MainCamera"]})");
    fs::path before = dir / "before.png", after = dir / "after.png";
    const engine::Vec3 from{-2, 1, 0}, to{-2, 1, 3};
    // Still for a few frames, moved once, then still for a few more: the last shot is drawn from the kept layer.
    write("script.txt", std::string(R"({"op":"load","scene":"Shot"})" "\n" R"({"op":"step","frames":4})" "\n") +
                            R"({"op":"screenshot","path":")" + before.string() + "\"}\n" +
                            R"({"op":"set","path":"@Mover/Transform.position","value":[-2, 1, 3]})" "\n" +
                            R"({"op":"step","frames":4})" "\n" R"({"op":"screenshot","path":")" + after.string() +
                            "\"}\n" R"({"op":"quit"})" "\n");
    std::string command = "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x720x24' \"" + std::string(LONGSHOT_BIN_DIR) +
                          "/longshot\" --window 1280x720 --content \"" + dir.string() + "\" --scene Shot --script \"" +
                          (dir / "script.txt").string() + "\" > \"" + (dir / "out.txt").string() + "\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Shot first = load(before), last = load(after);
    ASSERT_EQ(first.width, kWidth) << "no first screenshot";
    ASSERT_EQ(last.width, kWidth) << "no second screenshot";

    // Where the sun throws a pole's middle, 1 m up, onto the ground, on the screen of the same scene run by the engine.
    engine::World world;
    world.system<engine::Screen>().setSize(kWidth, kHeight);
    auto content = std::make_shared<engine::content::Content>(dir);
    content->install(world);
    world.loadSceneNow("Shot");
    const engine::Camera& camera = *engine::Camera::main(world);
    engine::Vec3 light = world.scene().find("Sun")->transform().forward();
    auto shadowOf = [&](engine::Vec3 pole) {
        engine::Vec3 p{pole.x, 1.0f, pole.z};
        return camera.worldToScreenPoint(p + light * (-p.y / light.y));
    };
    engine::Vec3 sunlit = camera.worldToScreenPoint({-1, 0, 1.5f});

    struct Case {
        const char* what;
        const Shot& shot;
        engine::Vec3 at;
        bool shadowed;
    };
    const Case cases[] = {
        {"the mover's shadow before it moved", first, shadowOf(from), true},
        {"the still pole's shadow before", first, shadowOf({1, 1, 1}), true},
        {"the mover's shadow where it stands now", last, shadowOf(to), true},
        {"no shadow left where the mover stood", last, shadowOf(from), false},
        {"the still pole's shadow after", last, shadowOf({1, 1, 1}), true},
    };
    for (const Case& c : cases) {
        float here = c.shot.brightnessAt(c.at), sun = c.shot.brightnessAt(sunlit);
        if (c.shadowed)
            EXPECT_LT(here, sun * 0.8f) << c.what << ": " << here << " against sunlit ground " << sun;
        else
            EXPECT_GT(here, sun * 0.9f) << c.what << ": " << here << " against sunlit ground " << sun;
    }
    if (!HasFailure()) fs::remove_all(dir);
}

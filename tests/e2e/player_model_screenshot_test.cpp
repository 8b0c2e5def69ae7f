// `longshot` under Xvfb draws a model as the scene says: the textured,
// skinned two-bone column of test_model.h, bent by its Walk clip, standing
// on a plane in the sun. The same scene run by the engine alone says where
// the bones are; the picture must show the column's texture there, its
// shadow on the ground where the sun throws it, and nothing where the
// unbent column would have stood.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../engine/support/test_model.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1280, kHeight = 720, kFrames = 30;  // half a second: Walk has bent the Spine 45 degrees

const char* kScene = R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 1.2, -4.5],
   "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "clear": "SolidColor", "backgroundColor": [0.1, 0.1, 0.1]}}]},
  {"id": "sun", "name": "Sun", "rotation": [45, 40, 0], "components": [{"type": "Light"}]},
  {"id": "ground", "name": "Ground", "components": [{"type": "MeshRenderer", "fields": {"primitive": "Plane", "color": [0.8, 0.8, 0.8]}}]},
  {"id": "column", "name": "Column", "model": "models/test/Column",
   "components": [{"type": "Animator", "fields": {"controller": "animations/Column"}}]}]})";

const char* kController = R"({"kind": "AnimatorController", "entry": "Walk", "states": [{"name": "Walk", "loop": true}]})";

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // 0..1 channels at a pixel given from the bottom left, as screen points are.
    std::array<float, 3> at(engine::Vec3 screen) const {
        int x = std::clamp(int(screen.x), 0, width - 1), y = std::clamp(height - 1 - int(screen.y), 0, height - 1);
        const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
};

float brightness(const std::array<float, 3>& c) { return (c[0] + c[1] + c[2]) / 3; }
// How far from grey: the ground and the background are grey, the column's checks are not.
float colourfulness(const std::array<float, 3>& c) {
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

}  // namespace

TEST(PlayerModelScreenshot, ATexturedSkinnedModelAndItsShadowAreDrawnWhereTheSceneSays) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    if (!fs::exists(fs::path(LONGSHOT_BIN_DIR) / "longshot")) GTEST_SKIP() << "the windowed player is not built";
    engine::log::setEcho(false);
    fs::path dir = fs::temp_directory_path() / ("longshot_model_shot_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto write = [&](const std::string& name, const std::string& bytes) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    write("models/test/Column.glb", enginetest::twoBoneModelGlb());
    write("animations/Column.json", kController);
    write("scenes/Shot.json", kScene);
    write("layers.json", R"({"layers": ["Default"], "tags": ["Untagged", "MainCamera"]})");
    fs::path shot = dir / "shot.png";
    write("script.txt", R"({"op":"load","scene":"Shot"})" "\n" R"({"op":"step","frames":)" + std::to_string(kFrames) +
                            "}\n" R"({"op":"screenshot","path":")" + shot.string() + "\"}\n" R"({"op":"quit"})" "\n");
    std::string command = "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x720x24' \"" + std::string(LONGSHOT_BIN_DIR) +
                          "/longshot\" --window 1280x720 --content \"" + dir.string() + "\" --scene Shot --script \"" +
                          (dir / "script.txt").string() + "\" > \"" + (dir / "out.txt").string() + "\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Shot pic;
    int channels = 0;
    unsigned char* data = stbi_load(shot.c_str(), &pic.width, &pic.height, &channels, 3);
    ASSERT_NE(data, nullptr) << "no screenshot";
    pic.rgb.assign(data, data + size_t(pic.width) * size_t(pic.height) * 3);
    stbi_image_free(data);
    ASSERT_EQ(pic.width, kWidth);

    // The same scene and frames, by the engine alone.
    engine::World world;
    world.system<engine::Screen>().setSize(kWidth, kHeight);
    auto content = std::make_shared<engine::content::Content>(dir);
    content->install(world);
    world.loadSceneNow("Shot");
    world.run(kFrames, 1.0f / 60);
    const engine::Camera& camera = *engine::Camera::main(world);
    engine::Transform& spine = world.scene().find("Column/Hips/Spine")->transform();
    auto onScreen = [&](engine::Vec3 p) { return camera.worldToScreenPoint(p); };
    // The picture's 2 x 2 checks blend across each face: look a little either side of its middle.
    auto colourAround = [&](engine::Vec3 p, engine::Vec3 across) {
        return std::max(colourfulness(pic.at(onScreen(p + across * 0.12f))), colourfulness(pic.at(onScreen(p - across * 0.12f))));
    };

    // The lower half stands straight; the upper half leans with the Spine.
    for (float up : {0.3f, 0.7f}) {
        EXPECT_GT(colourAround({0, up, -0.25f}, {1, 0, 0}), 0.25f) << "the column's texture at height " << up;
    }
    engine::Vec3 bentTop = spine.transformPoint({0, 0.6f, 0}) + engine::Vec3{0, 0, -0.25f};
    EXPECT_GT(colourAround(bentTop, spine.right()), 0.25f) << "the bent upper half where the bone put it";
    engine::Vec3 straightTop{0, 1.8f, -0.25f};
    ASSERT_GT((onScreen(straightTop) - onScreen(bentTop)).magnitude(), 40) << "the clip bends the column visibly";
    EXPECT_LT(colourfulness(pic.at(onScreen(straightTop))), 0.1f) << "nothing where the unbent top would be";

    // The sun throws the hips' shadow along its direction onto the ground.
    engine::Vec3 light = world.scene().find("Sun")->transform().forward();
    engine::Vec3 hip{0, 0.5f, 0};
    engine::Vec3 shadow = hip + light * (-hip.y / light.y);
    engine::Vec3 lit = engine::Vec3{0, 0, 0} - engine::Vec3{light.x, 0, light.z}.normalized() * 1.2f;
    float inShadow = brightness(pic.at(onScreen(shadow))), inSun = brightness(pic.at(onScreen(lit)));
    EXPECT_LT(inShadow, inSun * 0.8f) << "shadow " << inShadow << " against sunlit ground " << inSun;
    if (!HasFailure()) fs::remove_all(dir);
}

// `longshot` under Xvfb softens particles where they meet solid ground: a
// red puff half sunk into a plane is drawn twice, once with the scene's depth
// read (the default window) and once straight into a multisampled window
// (which keeps the hard depth test). Just above the line where the sprite
// cuts the ground the soft one has faded to the ground; higher up, with
// nothing close behind, both show the same red. Gone for a while and back,
// the soft puff is drawn as it was (its offscreen picture made again).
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
#include "engine/scene/world.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The puff: one big sprite, its middle 0.3 m above the ground, the camera 5 m in front of it.
const char* kScene = R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -5],
   "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "clear": "SolidColor", "backgroundColor": [0.1, 0.1, 0.1]}}]},
  {"id": "sun", "name": "Sun", "rotation": [45, 40, 0], "components": [{"type": "Light"}]},
  {"id": "ground", "name": "Ground", "components": [{"type": "MeshRenderer", "fields": {"primitive": "Plane", "color": [0.5, 0.5, 0.5]}}]},
  {"id": "puff", "name": "Puff", "position": [0, 0.3, 0],
   "components": [{"type": "ParticleEffect", "fields": {"duration": 10, "playOnAwake": true,
     "burst": {"count": 1, "color": [1, 0, 0, 1], "size": 2, "speed": 0, "lifetime": 10}}}]}]})";

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // How much redder than grey the pixel at a screen point (from the bottom left) is, 0..1.
    float redness(engine::Vec3 screen) const {
        int x = std::clamp(int(screen.x), 0, width - 1), y = std::clamp(height - 1 - int(screen.y), 0, height - 1);
        const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return (float(p[0]) - std::max(float(p[1]), float(p[2]))) / 255.0f;
    }
};

}  // namespace

TEST(PlayerSoftParticles, APuffFadesWhereItMeetsTheGroundAndNowhereElse) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    if (!fs::exists(fs::path(LONGSHOT_BIN_DIR) / "longshot")) GTEST_SKIP() << "the windowed player is not built";
    engine::log::setEcho(false);
    fs::path dir = fs::temp_directory_path() / ("longshot_soft_particles_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto write = [&](const std::string& name, const std::string& bytes) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    write("scenes/Shot.json", kScene);
    write("layers.json", R"({"layers": ["Default"], "tags": ["Untagged", "MainCamera"]})");
    auto screenshot = [&](const std::string& name) {
        return R"({"op":"screenshot","path":")" + (dir / (name + ".png")).string() + "\"}\n";
    };
    auto read = [&](const std::string& name) {
        Shot pic;
        int channels = 0;
        unsigned char* data = stbi_load((dir / (name + ".png")).c_str(), &pic.width, &pic.height, &channels, 3);
        if (!data) return pic;
        pic.rgb.assign(data, data + size_t(pic.width) * size_t(pic.height) * 3);
        stbi_image_free(data);
        return pic;
    };
    // `then`: more of the script after the first screenshot.
    auto take = [&](const std::string& name, const std::string& options, const std::string& then = "") {
        write(name + ".txt", R"({"op":"load","scene":"Shot"})" "\n" R"({"op":"step","frames":3})" "\n" + screenshot(name) +
                                 then + R"({"op":"quit"})" "\n");
        std::string command = "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x720x24' \"" +
                              std::string(LONGSHOT_BIN_DIR) + "/longshot\" --window 1280x720 " + options + " --content \"" +
                              dir.string() + "\" --scene Shot --script \"" + (dir / (name + ".txt")).string() + "\" > \"" +
                              (dir / (name + ".out")).string() + "\" 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return read(name);
    };
    // The puff gone for more painted frames than the offscreen picture is kept, then back: drawn as before.
    std::string gone = R"({"op":"set","path":"@Puff/GameObject.active","value":false})" "\n";
    for (int i = 0; i < 190; ++i) gone += R"({"op":"step","frames":1})" "\n";
    Shot soft = take("soft", "",
                     gone + R"({"op":"set","path":"@Puff/GameObject.active","value":true})" "\n"
                            R"({"op":"step","frames":3})" "\n" + screenshot("soft-again"));
    Shot hard = take("hard", "--msaa 4");
    ASSERT_EQ(soft.width, kWidth) << "no soft screenshot";
    ASSERT_EQ(hard.width, kWidth) << "no hard screenshot";
    EXPECT_TRUE(read("soft-again").rgb == soft.rgb) << "the puff drawn again once its offscreen picture was let go";

    engine::World world;
    world.system<engine::Screen>().setSize(kWidth, kHeight);
    auto content = std::make_shared<engine::content::Content>(dir);
    content->install(world);
    world.loadSceneNow("Shot");
    const engine::Camera& camera = *engine::Camera::main(world);
    auto onScreen = [&](engine::Vec3 p) { return camera.worldToScreenPoint(p); };

    // 4 cm above the cut, the ground seen past the sprite is some 20 cm behind it.
    engine::Vec3 nearGround{0, 0.04f, 0}, high{0, 0.6f, 0};
    ASSERT_GT(hard.redness(onScreen(nearGround)), 0.3f) << "the hard puff shows red at the ground";
    EXPECT_LT(soft.redness(onScreen(nearGround)), hard.redness(onScreen(nearGround)) * 0.5f) << "the soft puff fades there";
    ASSERT_GT(hard.redness(onScreen(high)), 0.2f) << "the puff shows red above the ground";
    EXPECT_NEAR(soft.redness(onScreen(high)), hard.redness(onScreen(high)), 0.06f) << "and is as red there, soft or not";
    if (!HasFailure()) fs::remove_all(dir);
}

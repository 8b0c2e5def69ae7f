// `longshot` under Xvfb softens particles where they meet solid ground: a
// red puff half sunk into a plane is drawn twice, once with the scene's depth
// read (the default window) and once straight into a multisampled window
// (which keeps the hard depth test). Just above the line where the sprite
// cuts the ground the soft one has faded to the ground; higher up, with
// nothing close behind, both show the same red. Gone for a while and back,
// the soft puff is drawn as it was (its offscreen picture made again).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/world.h"
#include "support/player_shot.h"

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

struct Shot : e2e::Picture {
    // How much redder than grey the pixel at a screen point (from the bottom left) is, 0..1.
    float redness(engine::Vec3 screen) const {
        auto c = at(screen);
        return c[0] - std::max(c[1], c[2]);
    }
};

}  // namespace

TEST(PlayerSoftParticles, APuffFadesWhereItMeetsTheGroundAndNowhereElse) {
    if (std::string why = e2e::playerUnavailable(); !why.empty()) GTEST_SKIP() << why;
    engine::log::setEcho(false);
    e2e::PlayerFolder folder("longshot_soft_particles_");
    const fs::path& dir = folder.dir();
    folder.write("scenes/Shot.json", kScene);
    folder.write("layers.json", R"({"layers": ["Default"], "tags": ["Untagged", "MainCamera"]})");
    auto screenshot = [&](const std::string& name) {
        return R"({"op":"screenshot","path":")" + (dir / (name + ".png")).string() + "\"}\n";
    };
    auto read = [&](const std::string& name) { return Shot{e2e::readPicture(dir / (name + ".png"))}; };
    // `then`: more of the script after the first screenshot.
    auto take = [&](const std::string& name, const std::string& options, const std::string& then = "") {
        folder.write(name + ".txt", R"({"op":"load","scene":"Shot"})" "\n" R"({"op":"step","frames":3})" "\n" +
                                        screenshot(name) + then + R"({"op":"quit"})" "\n");
        std::string command = folder.command(name, options);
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

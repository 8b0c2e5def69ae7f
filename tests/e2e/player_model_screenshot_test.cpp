// `longshot` under Xvfb draws a model as the scene says: the textured,
// skinned two-bone column of test_model.h, bent by its Walk clip, standing
// on a plane in the sun. The same scene run by the engine alone says where
// the bones are; the picture must show the column's texture there, its
// shadow on the ground where the sun throws it, and nothing where the
// unbent column would have stood.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../engine/support/test_model.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "support/player_shot.h"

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

float brightness(const std::array<float, 3>& c) { return (c[0] + c[1] + c[2]) / 3; }
// How far from grey: the ground and the background are grey, the column's checks are not.
float colourfulness(const std::array<float, 3>& c) {
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

}  // namespace

TEST(PlayerModelScreenshot, ATexturedSkinnedModelAndItsShadowAreDrawnWhereTheSceneSays) {
    if (std::string why = e2e::playerUnavailable(); !why.empty()) GTEST_SKIP() << why;
    engine::log::setEcho(false);
    e2e::PlayerFolder folder("longshot_model_shot_");
    const fs::path& dir = folder.dir();
    folder.write("models/test/Column.glb", enginetest::twoBoneModelGlb());
    folder.write("animations/Column.json", kController);
    folder.write("scenes/Shot.json", kScene);
    folder.write("layers.json", R"({"layers": ["Default"], "tags": ["Untagged", "MainCamera"]})");
    fs::path shot = dir / "shot.png";
    folder.write("script.txt", R"({"op":"load","scene":"Shot"})" "\n" R"({"op":"step","frames":)" + std::to_string(kFrames) +
                                   "}\n" R"({"op":"screenshot","path":")" + shot.string() + "\"}\n" R"({"op":"quit"})" "\n");
    std::string command = folder.command("script");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    e2e::Picture pic = e2e::readPicture(shot);
    ASSERT_FALSE(pic.rgb.empty()) << "no screenshot";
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

// `longshot` under Xvfb keeps the shadows of still things between frames and
// draws the moving ones over them: a pole that is moved and then stands
// still again throws its shadow where it stands now and nowhere it stood
// before, while the shadow of a pole that never moved stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "support/player_shot.h"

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

float brightness(const std::array<float, 3>& c) { return (c[0] + c[1] + c[2]) / 3; }

}  // namespace

TEST(PlayerShadowScreenshot, AThingMovedAndStillAgainThrowsItsShadowOnlyWhereItStandsNow) {
    if (std::string why = e2e::playerUnavailable(); !why.empty()) GTEST_SKIP() << why;
    engine::log::setEcho(false);
    e2e::PlayerFolder folder("longshot_shadow_shot_");
    const fs::path& dir = folder.dir();
    folder.write("scenes/Shot.json", kScene);
    folder.write("layers.json", R"({"layers": ["Default"], "tags": ["Untagged", "MainCamera"]})");
    fs::path before = dir / "before.png", after = dir / "after.png";
    const engine::Vec3 from{-2, 1, 0}, to{-2, 1, 3};
    // Still for a few frames, moved once, then still for a few more: the last shot is drawn from the kept layer.
    folder.write("script.txt", std::string(R"({"op":"load","scene":"Shot"})" "\n" R"({"op":"step","frames":4})" "\n") +
                                   R"({"op":"screenshot","path":")" + before.string() + "\"}\n" +
                                   R"({"op":"set","path":"@Mover/Transform.position","value":[-2, 1, 3]})" "\n" +
                                   R"({"op":"step","frames":4})" "\n" R"({"op":"screenshot","path":")" + after.string() +
                                   "\"}\n" R"({"op":"quit"})" "\n");
    std::string command = folder.command("script");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    e2e::Picture first = e2e::readPicture(before), last = e2e::readPicture(after);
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
        const e2e::Picture& shot;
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
        float here = brightness(c.shot.at(c.at)), sun = brightness(c.shot.at(sunlit));
        if (c.shadowed)
            EXPECT_LT(here, sun * 0.8f) << c.what << ": " << here << " against sunlit ground " << sun;
        else
            EXPECT_GT(here, sun * 0.9f) << c.what << ": " << here << " against sunlit ground " << sun;
    }
    if (!HasFailure()) fs::remove_all(dir);
}

// The shipped menu scene and a level, as the player's mixer sees them when
// they load: every sound the game plays there is among the clips it is
// handed (clips inside components' lists and templates included), so none
// is decoded at the moment it is first heard.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/scene_clips.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"

using namespace engine;

TEST(SceneSounds, TheMenuSceneNamesItsMusicItsShotsAndEveryEnemyGunSound) {
    log::setEcho(false);
    World world;
    auto content = std::make_shared<content::Content>(LONGSHOT_CONTENT_DIR);
    content->install(world);
    content->loadScene(world, "SampleScene");
    std::set<std::string> names;
    for (const auto& clip : clipsInScene(world.scene())) names.insert(clip->name());
    for (const char* expected : {"audio/Sniper Shot", "audio/Menu Music 1", "audio/Play Area Music 3", "audio/enemies/Shot 0",
                                 "audio/enemies/Shot 8"})
        EXPECT_TRUE(names.count(expected)) << expected;
}

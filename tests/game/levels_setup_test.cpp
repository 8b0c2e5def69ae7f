// Level setup: the level choice with its random fallback, markers and boss
// pictures, target panels, spawning with the enemy's fields set before its own
// level start, player and camera placement, environment and scope depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/render/render_settings.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "game/core/level_manager.h"
#include "game/core/text_count.h"
#include "support/enemies_scene.h"

using enemies_test::EnemyScene;
using engine::GameObject;
using engine::Vec3;

namespace {

// Builds a scene around one LevelManager with made-up level records. The constructor only prepares
// data; the level is chosen, loaded and filled with enemies in the first world step, so a test can
// still change the scene, the seed or the loader before that step.
struct LevelScene : EnemyScene {
    LevelManager* levels = nullptr;
    std::vector<std::string> loaded;
    std::vector<GameObject*> markers, blinks, covers, playCovers;
    GameObject* terrain = nullptr;
    GameObject* base = nullptr;
    engine::Light* sun = nullptr;
    Terrorist_Move* kindA = nullptr;
    Terrorist_Move* kindB = nullptr;

    // `records` level records; each has targets of kinds A and B with the
    // given numbers of path roots (kind B left out when 0).
    explicit LevelScene(int records, int nextLevel, int rootsA = 1, int rootsB = 0) {
        auto& scene = world.scene();
        // Written before the first step, because the level manager reads the stored level when it
        // starts.
        keys::write(world, keys::Next_Level, nextLevel);
        // Stands in for the real scenery: it records each name asked for and returns an empty
        // template at (1, 2, 3), a position that the tests later look for on the placed copy. The
        // function keeps a pointer to this scene, so a LevelScene must not be copied or moved
        // after construction.
        world.resources().setLoader([this](const std::string& name) {
            loaded.push_back(name);
            auto t = std::make_shared<GameObject>(world.scene(), name, false);
            t->transform().setPosition({1, 2, 3});
            return t;
        });
        for (int k = 0; k < 10; ++k) {
            markers.push_back(&scene.createObject("Marker " + std::to_string(k)));
            gm->Current_Level_Count.add(markers.back());
            blinks.push_back(&scene.createObject("Blink " + std::to_string(k)));
            // The blink images start switched off, so one found on after the step was turned on by
            // the level setup.
            blinks.back()->setActive(false);
            gm->Current_Lvl_Blink_Image.add(engine::Ref<engine::Transform>(blinks.back()));
        }
        gm->Black_Hat_Boss_Image = &scene.createObject("Black Hat");
        gm->Green_Hat_Boss_Image = &scene.createObject("Green Hat");
        terrain = &scene.createObject("Terrain");
        base = &scene.createObject("Player Base");
        sun = &scene.createObject("Sun").addComponent<engine::Light>();

        auto& holder = scene.createObject("Level Manager");
        levels = &holder.addComponent<LevelManager>();
        levels->Lookat_Move_Point = lookAt;
        for (int panel = 0; panel < 3; ++panel) {
            auto& cover = scene.createObject("Cover " + std::to_string(panel));
            auto& play = scene.createObject("Play Cover " + std::to_string(panel));
            // Both panels of a pair start hidden, so an active one afterwards is the one that the
            // setup picked.
            cover.setActive(false);
            play.setActive(false);
            auto& counts = play.addComponent<Text_Count>();
            // Panel n gets n + 1 picture slots on its cover and n + 2 on its play-area twin, whose
            // child 0 is not a target slot. Panel 1, for example, has two slots on the cover and
            // three in the play area.
            for (int slot = 0; slot <= panel + 1; ++slot) {
                if (slot <= panel) scene.createObject("Slot", &cover).addComponent<engine::Image>();
                scene.createObject("Slot", &play).addComponent<engine::Image>();
            }
            // One kill label per target slot. The labels are created after the pictures so that
            // the child numbers of the picture slots stay as they are.
            for (int slot = 0; slot <= panel; ++slot)
                counts.Text_Total_Count.add(&scene.createObject("Count", &play).addComponent<engine::Text>());
            covers.push_back(&cover);
            playCovers.push_back(&play);
            levels->Cover_Image.add(&cover);
            levels->Play_Area_Cover_Image.add(&play);
        }

        auto& dummyRoot = pathRoot({{0, 0, 0}}, {{1, 0, 0}});
        // These two enemies are the models that the records point to. They are not live, which is
        // why spawned() leaves them out of its result.
        kindA = &enemy(dummyRoot, 1, 0, 0, 2, true);
        kindB = &enemy(dummyRoot, 1, 0, 0, 2, true);
        auto picture = std::make_shared<engine::Picture>();
        picture->setName("Target A");
        // Several values carry the record number, so a test can tell which record was applied.
        // Record 4, for example, has a fog end of 104, a Cam_Move_Max of 6 and a player position
        // starting at x = 4.
        for (int r = 0; r < records; ++r) {
            TargetData d;
            d.Target_Character.add(target(*kindA, rootsA, picture, r));
            // The second kind has no picture and exists just when it has path roots, so the number
            // of targets in a record is one or two.
            if (rootsB > 0) d.Target_Character.add(target(*kindB, rootsB, nullptr, r));
            d.Fog_On = true;
            d.Fog_Color = {0.1f, 0.2f, 0.3f, 1};
            d.FogMode = engine::FogMode::Linear;
            d.Fog_Start_Value = 10;
            d.Fog_End_Value = 100 + float(r);
            d.lightComp = sun;
            d.DL_Color = {1, 0.5f, 0.25f, 1};
            d.DL_Intensity = 1.5f;
            d.Terrain_Change = terrain;
            d.Is_Terrain_On = false;
            d.Player_Base = base;
            d.Is_Base_On = true;
            d.Cam_Move_Max = 2 + float(r);
            levels->Level_Target.add(d);
            // The player and camera positions are separate lists looked up with the same level
            // index as Level_Target, so all three need an entry for each record.
            levels->Player_Position.add({float(r), 10, -40});
            levels->Main_Cam_Position.add({0, 0.5f, float(r)});
        }
    }

    TargetObject target(Terrorist_Move& kind, int roots, engine::AssetRef<engine::Picture> picture, int record) {
        TargetObject t;
        t.Target_Image = picture;
        t.Target_Object = &kind.gameObject();
        for (int w = 0; w < roots; ++w) {
            auto& root = pathRoot({{float(10 * w), 0, float(record)}}, {{float(10 * w), 0, 5}});
            // Turned by 90 degrees so that an enemy which wrongly took over its root's rotation
            // could be told from one left unrotated.
            root.transform().setRotation(engine::Quat::euler(0, 90, 0));
            t.Target_WayPoint.add(&root);
            // The waits and the gun number grow with the root's index: root 2 gives an idle wait
            // of 3, a gun wait of 4 and gun 2. A mix-up between roots would therefore show.
            Wait_Time wait;
            wait.Idle_Wait_Time = 1 + float(w);
            wait.Gun_Wait_Time = 2 + float(w);
            wait.Active_Gun_Id = w;
            t.WaitTime.add(wait);
        }
        return t;
    }

    // Collects the enemies placed in the level. The pointers are borrowed from the scene, so they
    // are of use only while the LevelScene exists.
    std::vector<Terrorist_Move*> spawned() {
        std::vector<Terrorist_Move*> out;
        for (auto* m : world.scene().findObjectsOfType<Terrorist_Move>())
            if (m->gameObject().isLive()) out.push_back(m);
        return out;
    }
};

}  // namespace

TEST(LevelSetup, ChoosesTheLevelFromTheStore) {
    struct Case {
        int records, stored;
        std::string resource;  // empty: a random level
    };
    // The last playable index follows from the record count, since Lvl is the count minus 8. With
    // 24 records Lvl is 16, so a stored 15 is used; with 23 it is 15, so the same 15 falls back to
    // a random level. Indices below 15 load from the first folder and those from 15 on from the
    // fantasy one.
    const Case cases[] = {
        {29, 0, "Level/Level 1"},
        {29, 9, "Level/Level 10"},
        {29, 10, "Level/Level 11"},
        {29, 14, "Level/Level 15"},
        {24, 15, "Fantasy Level/Fantasy Level 16"},
        {29, 20, "Fantasy Level/Fantasy Level 21"},
        {23, 15, ""},
        {29, 21, ""},
        {29, 40, ""},
        {29, -1, "Level/Level 1"},  // a damaged store: the first level, stored again as such
        {29, -7, "Level/Level 1"},
    };
    for (const Case& c : cases) {
        LevelScene s(c.records, c.stored);
        // Throws away what was logged during construction, so that the search for the random-level
        // line sees the step alone.
        engine::log::takeCaptured();
        s.world.step(0.02f);
        const int chosen = s.levels->Current_LVL;
        EXPECT_EQ(s.levels->Lvl, c.records - 8);
        ASSERT_EQ(s.loaded.size(), 1u) << c.stored;
        bool saidRandom = false;
        for (auto& l : engine::log::takeCaptured()) saidRandom |= l.text == "Current lvl";
        EXPECT_EQ(saidRandom, c.resource.empty()) << c.stored;
        if (c.resource.empty()) {
            // The range is 0 to 20 for a random level whatever the record count, also in the case
            // with 23 records, where Lvl is just 15.
            EXPECT_GE(chosen, 0);
            EXPECT_LE(chosen, 20);
            const std::string expected = chosen < 15 ? "Level/Level " + std::to_string(chosen + 1)
                                                     : "Fantasy Level/Fantasy Level " + std::to_string(chosen + 1);
            EXPECT_EQ(s.loaded[0], expected);
        } else {
            EXPECT_EQ(chosen, std::max(c.stored, 0));
            EXPECT_EQ(s.loaded[0], c.resource);
        }
        // A random choice is not written back, so a stored 40 is still 40. A negative value is the
        // exception: it is replaced by 0.
        EXPECT_EQ(keys::read(s.world, keys::Next_Level), std::max(c.stored, 0)) << "the store is left as it was";
        // Searching backwards from position 0 can match only at the very beginning, so this is a
        // test for the prefix.
        const bool fantasy = s.loaded[0].rfind("Fantasy", 0) == 0;
        GameObject* placed = fantasy ? s.levels->Fantasy_Level.get() : s.levels->Level.get();
        ASSERT_NE(placed, nullptr) << s.loaded[0];
        EXPECT_TRUE(placed->isLive());
        EXPECT_EQ(placed->transform().position(), Vec3(1, 2, 3));
        // The x of the player position equals the record number, which proves that the position
        // was taken for the chosen level and not for the stored one.
        EXPECT_EQ(s.gm->Player->position(), Vec3(float(chosen), 10, -40));
    }
}

TEST(LevelSetup, RandomChoicesSpreadOverAllPlayableLevels) {
    std::set<int> seen;
    for (int seed = 1; seed <= 200; ++seed) {
        LevelScene s(29, 25);
        // Seeded after construction and before the step in which the level is drawn. The stored 25
        // is beyond the limit of 21, so each run draws at random, and the fixed seeds make the
        // result repeatable.
        s.world.random().seed(uint64_t(seed));
        s.world.step(0.02f);
        seen.insert(s.levels->Current_LVL);
    }
    // 21 different values with a lowest of 0 and a highest of 20 mean that no level in between is
    // left out.
    EXPECT_EQ(seen.size(), 21u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 20);
}

TEST(LevelSetup, MarkersBlinkAndBossPictureByIndex) {
    struct Case {
        int index, litUpTo, blink;  // blink -1: none
        bool blackHat;
    };
    // Levels are shown in tens: index 13 lights markers 0 to 3 and blinks at 3. The last of a ten,
    // 9 or 19, lights all ten markers without a blink. The boss picture changes at index 10.
    const Case cases[] = {{0, 0, 0, true}, {9, 9, -1, true}, {10, 0, 0, false}, {13, 3, 3, false}, {19, 9, -1, false}};
    for (const Case& c : cases) {
        LevelScene s(29, c.index);
        s.world.step(0.02f);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(s.markers[size_t(k)]->activeSelf(), k <= c.litUpTo) << c.index << " marker " << k;
            EXPECT_EQ(s.blinks[size_t(k)]->activeSelf(), k == c.blink) << c.index << " blink " << k;
        }
        EXPECT_EQ(s.gm->Black_Hat_Boss_Image->activeSelf(), c.blackHat) << c.index;
        EXPECT_EQ(s.gm->Green_Hat_Boss_Image->activeSelf(), !c.blackHat) << c.index;
        EXPECT_TRUE(s.gm->Current_Image_Check);
    }
}

TEST(LevelSetup, SpawnsOneEnemyPerPathRootWithItsWaitsAndGun) {
    LevelScene s(29, 2, 3, 2);
    engine::log::takeCaptured();
    s.world.step(0.02f);
    // Any line logged during the step fails the test, so a spawn that works but reports a problem
    // is caught too.
    for (auto& l : engine::log::takeCaptured()) ADD_FAILURE() << "no error expected: " << l.text;
    auto enemies = s.spawned();
    ASSERT_EQ(enemies.size(), 5u);
    const TargetData& record = s.levels->Level_Target[2];
    for (int t = 0; t < 2; ++t) {
        const TargetObject& target = record.Target_Character[size_t(t)];
        for (int w = 0; w < target.Target_WayPoint.count(); ++w) {
            GameObject& root = *target.Target_WayPoint[size_t(w)];
            Terrorist_Move* m = nullptr;
            for (auto* e : enemies)
                if (e->Enemy_Path.get() == &root) m = e;
            ASSERT_NE(m, nullptr) << "target " << t << " root " << w;
            EXPECT_EQ(m->ID, t);
            EXPECT_EQ(m->Gun_Id, w);
            EXPECT_EQ(m->Idle_Wait_time, 1 + float(w));
            EXPECT_EQ(m->Gun_Wait_time, 2 + float(w));
            EXPECT_EQ(m->Target_Player.get(), s.playerRig);
            EXPECT_EQ(m->Lookat_Point.get(), s.lookAt);
            EXPECT_EQ(m->transform().position(), root.transform().position());
            EXPECT_EQ(m->transform().rotation(), engine::Quat::identity()) << "whatever the root's rotation";
            // Its own level start saw the fields: gun shown, path split.
            EXPECT_TRUE(m->Enemy_Gun[size_t(w)]->activeSelf());
            // Each root was built with one path point and one alert point, so a count of one in
            // both lists shows that the enemy sorted them apart.
            EXPECT_EQ(m->Path.count(), 1);
            EXPECT_EQ(m->Alert_point.count(), 1);
        }
    }
    EXPECT_EQ(s.gm->Total_Enemy, 5);
    EXPECT_EQ(s.gm->Terrorist_TotalCount.vector(), (std::vector<int>{3, 2}));
    EXPECT_EQ(s.gm->All_Enemy.count(), 5);
    // Five enemies at 100 health; each was added once to the total.
    EXPECT_EQ(s.gm->Enemy_Total_Health, 500);
}

TEST(LevelSetup, TwoTargetsUsePanelOneWithPicturesAndKillLabels) {
    LevelScene s(29, 0, 3, 2);
    s.world.step(0.02f);
    EXPECT_FALSE(s.covers[0]->activeSelf());
    EXPECT_TRUE(s.covers[1]->activeSelf());
    EXPECT_TRUE(s.playCovers[1]->activeSelf());
    EXPECT_FALSE(s.playCovers[2]->activeSelf());
    // Panels are numbered from zero, so two targets use panel 1 and the index kept here is the
    // target count minus one.
    EXPECT_EQ(s.gm->Total_Text, 1);
    auto pictureOn = [](GameObject* panel, int child) {
        return panel->transform().child(child).gameObject().getComponent<engine::Image>()->picture;
    };
    ASSERT_TRUE(pictureOn(s.covers[1], 0));
    EXPECT_EQ(pictureOn(s.covers[1], 0)->name(), "Target A");
    EXPECT_FALSE(pictureOn(s.playCovers[1], 0)) << "child 0 is not a target slot";
    // The play-area slots are shifted by one: the picture in child 0 of the cover is found in
    // child 1 here.
    EXPECT_EQ(pictureOn(s.playCovers[1], 1), pictureOn(s.covers[1], 0));
    auto& labels = s.playCovers[1]->getComponent<Text_Count>()->Text_Total_Count;
    // The manager must hold the panel's own list and not a copy; the labels then show the kill
    // totals of 3 and 2 path roots.
    EXPECT_TRUE(s.gm->Terrorist_Count.sameList(labels));
    EXPECT_EQ(labels[0]->text, "0/3");
    EXPECT_EQ(labels[1]->text, "0/2");
}

TEST(LevelSetup, PlacesCameraAndAppliesEnvironmentBaseAndScopeDepth) {
    LevelScene s(29, 4);
    // The player stands in a camera rig, which goes with it to the vantage point.
    GameObject& rig = s.world.scene().createObject("Swipe Rig");
    rig.transform().setPosition({0, 10, -40});
    s.playerRig->transform().setParent(&rig.transform());
    s.world.step(0.02f);
    // Checking both positions shows that the rig itself was moved. Moving the player alone would
    // leave the rig behind at x = 0.
    EXPECT_EQ(rig.transform().position(), Vec3(4, 10, -40));
    EXPECT_EQ(s.playerRig->transform().position(), Vec3(4, 10, -40));
    // The camera offset is applied in its parent's space, so the local position is compared with
    // record 4's value.
    EXPECT_EQ(s.camera->transform().localPosition(), Vec3(0, 0.5f, 4));
    auto& env = s.world.system<engine::RenderSettings>();
    EXPECT_TRUE(env.fog);
    EXPECT_EQ(env.fogMode, engine::FogMode::Linear);
    EXPECT_EQ(env.fogStartDistance, 10);
    EXPECT_EQ(env.fogEndDistance, 104);
    EXPECT_FLOAT_EQ(env.fogColor.b, 0.3f);
    EXPECT_FLOAT_EQ(s.sun->color.g, 0.5f);
    EXPECT_EQ(s.sun->intensity, 1.5f);
    // The terrain object was created without being switched off, so the record's Is_Terrain_On of
    // false must have done it, while the base stays on.
    EXPECT_FALSE(s.terrain->activeSelf());
    EXPECT_TRUE(s.base->activeSelf());
    EXPECT_EQ(s.levels->Terrain.get(), s.terrain);
    EXPECT_EQ(s.gm->Cam_Move_Max, 6);
}

TEST(LevelSetup, MissingSceneryIsAnErrorThatNamesIt) {
    LevelScene s(29, 0);
    // Replaces the loader before the step, so the lookup of the scenery returns nothing.
    s.world.resources().setLoader([](const std::string&) { return std::shared_ptr<GameObject>(); });
    engine::log::takeCaptured();
    s.world.step(0.02f);
    bool named = false;
    for (auto& l : engine::log::takeCaptured()) named |= l.text.find("Level/Level 1") != std::string::npos;
    EXPECT_TRUE(named);
    // The step has to end without a crash, and without enemies in a level that has no scenery.
    EXPECT_TRUE(s.spawned().empty());
}

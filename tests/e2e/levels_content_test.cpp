// The shipped level content played in-process: every level that the level
// index can reach builds without faults and with enemies that can walk, take
// position and be shot; explosive boxes damage the enemies around them and
// throw the props but leave the ground in place; each level has its own vantage
// and is harder than the one before; and the demo bot wins every level at
// most seeds, its final bullet flying a few seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/world.h"
#include "engine/services/ads.h"
#include "engine/tween/tween_system.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/prefs_keys.h"
#include "game/enemies/gun_data.h"
#include "game/enemies/healthmanager.h"
#include "game/enemies/terrorist_move.h"
#include "game/sniper/blast_effect.h"
#include "game/sniper/swipe_cam.h"
#include "support/headless_client.h"

namespace {

constexpr int kReachableLevels = 21;
constexpr int kGunIds = 9;

// The game scene at one level index, just after level start.
struct LevelScene {
    engine::World world;
    std::shared_ptr<engine::content::Content> content;

    explicit LevelScene(int index) {
        engine::log::setEcho(false);
        engine::log::takeCaptured();
        world.system<engine::Screen>().setSize(1280, 720);
        world.system<engine::Preferences>().open(":memory:");
        world.system<engine::Ads>().useSimulated(engine::ads::SimulatedAdNetwork::Mode::Manual);
        world.system<engine::PhysicsWorld>();
        world.system<engine::TweenSystem>();
        world.system<engine::AnimationSystem>();
        keys::write(world, keys::Next_Level, index);
        content = std::make_shared<engine::content::Content>(LONGSHOT_CONTENT_DIR);
        content->install(world);
        world.loadSceneNow("SampleScene");
        world.step(0.02f);
    }

    GameManager& manager() { return *GameManager::Instance; }
    LevelManager& levels() { return *world.scene().findObjectsOfType<LevelManager>().front(); }
    std::vector<Terrorist_Move*> enemies() { return world.scene().findObjectsOfType<Terrorist_Move>(); }
    engine::GameObject& placedLevel() {
        LevelManager& lm = levels();
        return lm.Level ? *lm.Level : *lm.Fantasy_Level;
    }
    std::vector<engine::GameObject*> tagged(const std::string& tag) {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* c : placedLevel().transform().children())
            if (c->gameObject().compareTag(tag)) out.push_back(&c->gameObject());
        return out;
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : engine::log::takeCaptured())
            if (l.level == engine::log::Level::Error) out.push_back(l.text);
        return out;
    }
};

engine::GameObject* part(Terrorist_Move& enemy, const char* tag) {
    for (engine::Transform* c : enemy.transform().children())
        if (c->gameObject().compareTag(tag)) return &c->gameObject();
    return nullptr;
}

TEST(LevelsContent, EveryReachableLevelBuildsEnemiesThatCanPatrolTakePositionAndBeShot) {
    for (int index = 0; index < kReachableLevels; ++index) {
        SCOPED_TRACE("level index " + std::to_string(index));
        LevelScene s(index);
        EXPECT_EQ(s.levels().Current_LVL, index);

        auto enemies = s.enemies();
        ASSERT_FALSE(enemies.empty());
        EXPECT_EQ(s.manager().Total_Enemy, int(enemies.size()));
        engine::Camera* cam = engine::Camera::main(s.world);
        ASSERT_NE(cam, nullptr);
        auto& physics = s.world.system<engine::PhysicsWorld>();
        for (Terrorist_Move* e : enemies) {
            SCOPED_TRACE(e->gameObject().name() + " on " + e->Enemy_Path->name());
            EXPECT_FALSE(e->Path.empty()) << "no path point to walk to";
            EXPECT_FALSE(e->Alert_point.empty()) << "no alert point to run to";
            EXPECT_GE(e->Gun_Id, 0);
            EXPECT_LT(e->Gun_Id, kGunIds);
            // The sniper's ray from the camera meets the head itself: neither
            // the root's blast trigger nor the scenery stands in the way.
            for (const char* tag : {"Head", "Body"}) {
                engine::GameObject* p = part(*e, tag);
                ASSERT_NE(p, nullptr) << "no " << tag;
                engine::Vec3 from = cam->transform().position();
                engine::RayHit hit;
                ASSERT_TRUE(physics.castRay(from, (p->transform().position() - from).normalized(), hit)) << tag;
                EXPECT_EQ(&hit.collider->gameObject(), p) << tag << " hidden behind " << hit.collider->gameObject().path();
            }
        }
        for (engine::GameObject* box : s.tagged("TNT_Bomb_Box"))
            EXPECT_NE(box->getComponent<Blast_Effect>(), nullptr) << box->name() << " would fail when shot";
        EXPECT_EQ(s.errors(), std::vector<std::string>{});
    }
}

// Level 1's first box sits by the first rifleman's path; the second rifleman
// patrols far from it.
TEST(LevelsContent, ABoxBlastKillsTheEnemyBesideItThrowsThePropsAndLeavesTheGround) {
    LevelScene s(0);
    auto enemies = s.enemies();
    ASSERT_EQ(enemies.size(), 2u);
    auto boxes = s.tagged("TNT_Bomb_Box");
    ASSERT_FALSE(boxes.empty());
    engine::GameObject& box = *boxes.front();
    Terrorist_Move& near = *enemies[0];
    Terrorist_Move& far = *enemies[1];
    near.transform().setPosition(box.transform().position() + engine::Vec3{2, -0.5f, 0});
    far.transform().setPosition(box.transform().position() + engine::Vec3{30, -0.5f, 0});
    auto cars = s.tagged("Car");
    ASSERT_FALSE(cars.empty());
    engine::GameObject& car = *cars.front();
    car.transform().setPosition(box.transform().position() + engine::Vec3{-3, 0.25f, 0});
    float totalBefore = s.manager().Enemy_Total_Health;

    box.getComponent<Blast_Effect>()->Blast();

    EXPECT_TRUE(near.Is_death);
    EXPECT_FALSE(near.gameObject().activeSelf()) << "replaced by its ragdoll";
    EXPECT_FALSE(far.Is_death);
    EXPECT_EQ(far.getComponent<Healthmanager>()->EnemyHealth, 100);
    EXPECT_EQ(s.manager().Enemy_Total_Health, totalBefore - 100);
    EXPECT_EQ(s.manager().Total_Enemy, 1);
    for (engine::GameObject* ground : s.tagged("Ground"))
        EXPECT_EQ(ground->getComponent<engine::Rigidbody>(), nullptr) << "the blast would throw the ground";
    // The car parked beside the box is thrown: it gets a body of its own and flies off.
    ASSERT_NE(car.getComponent<engine::Rigidbody>(), nullptr);
    EXPECT_FALSE(car.getComponent<engine::Rigidbody>()->isKinematic);
    engine::Vec3 parked = car.transform().position();
    s.world.run(10, 0.02f);
    EXPECT_GT(engine::distance(car.transform().position(), parked), 0.5f);
    EXPECT_EQ(s.errors(), std::vector<std::string>{});
}

TEST(LevelsContent, ABlastThatTakesTheLastEnemyHealthStartsTheWin) {
    LevelScene s(0);
    auto boxes = s.tagged("TNT_Bomb_Box");
    ASSERT_FALSE(boxes.empty());
    engine::GameObject& box = *boxes.front();
    for (Terrorist_Move* e : s.enemies()) e->transform().setPosition(box.transform().position() + engine::Vec3{1.5f, -0.5f, 1});

    box.getComponent<Blast_Effect>()->Blast();

    EXPECT_LE(s.manager().Enemy_Total_Health, 0);
    EXPECT_FALSE(s.manager().Play_Area_Canvas->activeSelf());
    s.world.run(200, 0.02f);  // the win screen follows three seconds later
    EXPECT_TRUE(s.manager().Win_Screen->activeInTree());
}

// Game seconds of the demo's log line that holds `what`; -1 when there is none.
double loggedAt(const std::string& out, const std::string& what) {
    size_t at = out.find(what);
    if (at == std::string::npos) return -1;
    size_t open = out.rfind('[', at);
    return std::stod(out.substr(open + 1));
}

// The bot turns onto heads and bodies, fires and lands hits on every level,
// and wins at least two seeds of three. Where it fires the final shot, the
// bullet's slow-motion flight lasts 2.5 to 4 s of real time.
TEST(LevelsContent, TheDemoBotWinsTwoSeedsOfThreeOnEveryLevelWithAShortFinalFlight) {
    constexpr double kSlowMotion = 0.2;
    for (int index = 0; index < kReachableLevels; ++index) {
        int wins = 0;
        for (int seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE("level " + std::to_string(index + 1) + ", seed " + std::to_string(seed));
            e2e::DemoRun demo = e2e::runDemo(index, seed);
            const std::string& out = demo.output;
            EXPECT_EQ(demo.exitCode, 0);
            for (const char* line : {"] hit: ", "] kill: ", "Summary: "})
                EXPECT_NE(out.find(line), std::string::npos) << "no '" << line << "' in\n" << out;
            EXPECT_EQ(out.find("error: "), std::string::npos) << out;
            wins += out.find("] win screen opens") != std::string::npos;
            double fired = loggedAt(out, "] final shot: "), struck = loggedAt(out, "] the final bullet strikes ");
            if (fired < 0) continue;
            ASSERT_GT(struck, fired) << "the final bullet never struck\n" << out;
            double realSeconds = (struck - fired) / kSlowMotion;
            EXPECT_GE(realSeconds, 2.5);
            EXPECT_LE(realSeconds, 4.0);
        }
        EXPECT_GE(wins, 2) << "level " << index + 1;
    }
}

// Each level has its own vantage point, with a base under it and every enemy
// within the swipe's limits, and a deeper scope than the one before; its marksmen (guns 6 and 7) face the player from
// their posts; its enemies come as many or more, with as many
// rocket troopers or more, and their fire together deals more damage per
// second than on the level before.
TEST(LevelsContent, EachLevelHasItsOwnVantageAndIsHarderThanTheOneBefore) {
    int count = 0, rockets = 0;
    float threat = 0, depth = 0;
    engine::Vec3 vantage{1e9f, 0, 0};
    for (int index = 0; index < kReachableLevels; ++index) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        LevelScene s(index);
        GameManager& gm = s.manager();
        const engine::Vec3 here = gm.Player->root().position();
        EXPECT_GT(engine::distance(here, vantage), 1.0f) << "the same vantage as the level before";
        EXPECT_EQ(gm.Main_Cam->transform().parent(), &gm.Swipe_Cam_->transform()) << "the camera rides the rig";
        engine::Transform& base = s.levels().Player_Base->transform();
        EXPECT_TRUE(s.levels().Player_Base->activeSelf());
        EXPECT_LT(std::abs(base.position().x - here.x) + std::abs(base.position().z - here.z), 0.01f);
        EXPECT_NEAR(base.position().y + base.localScale().y / 2, here.y - 2, 0.01f) << "the base's top below the eye";
        EXPECT_GT(gm.Cam_Move_Max, depth);

        int levelRockets = 0;
        float levelThreat = 0;
        auto enemies = s.enemies();
        for (Terrorist_Move* e : enemies) {
            const auto& gun = *e->Enemy_Gun[size_t(e->Gun_Id)]->getComponent<Gun_Data>();
            levelRockets += e->Gun_Id == 0;
            levelThreat += float(e->Gun_Id == 0 ? gun.RPG_Gun_Damage : gun.Gun_Damage) / e->Gun_Wait_time;
        }
        // Every point an enemy walks to or fires from is within the swipe's reach.
        const Swipe_Cam& swipe = *gm.Swipe_Cam_;
        for (Terrorist_Move* e : enemies)
            for (auto* points : {&e->Path, &e->Alert_point})
                for (auto& point : *points) {
                    engine::Vec3 d = point->transform().position() + engine::Vec3{0, 1.6f, 0} - here;
                    float bearing = std::atan2(d.x, d.z) * 57.29578f;
                    float elevation = std::atan2(-d.y, std::hypot(d.x, d.z)) * 57.29578f;  // down is positive
                    EXPECT_GE(bearing, swipe.Min_ClampY) << point->path();
                    EXPECT_LE(bearing, swipe.Max_ClampY) << point->path();
                    EXPECT_GE(elevation, swipe.Min_ClampX) << point->path();
                    EXPECT_LE(elevation, swipe.Max_ClampX) << point->path();
                }
        // Guns 6 and 7 level out to heading 0 at their post instead of turning
        // to the player: heading 0 must be where the player is.
        for (Terrorist_Move* e : enemies)
            if (e->Gun_Id == 6 || e->Gun_Id == 7) e->Is_Alert = true;
        for (int frame = 0; frame < 100; ++frame) s.world.step(0.02f);
        for (Terrorist_Move* e : enemies) {
            if (e->Gun_Id != 6 && e->Gun_Id != 7) continue;
            engine::Vec3 aim = e->Enemy_Gun[size_t(e->Gun_Id)]->transform().forward();
            engine::Vec3 toPlayer = gm.Player->position() - e->transform().position();
            aim.y = toPlayer.y = 0;
            EXPECT_GT(dot(aim.normalized(), toPlayer.normalized()), 0.8f) << e->gameObject().name() << " fires away";
        }
        EXPECT_GE(int(enemies.size()), count);
        EXPECT_GE(levelRockets, rockets);
        EXPECT_GT(levelThreat, threat);
        count = int(enemies.size());
        rockets = levelRockets;
        threat = levelThreat;
        depth = gm.Cam_Move_Max;
        vantage = here;
    }
}

}  // namespace

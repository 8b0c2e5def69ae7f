// The first levels played through `longshot-headless run` from a fresh store:
// patrols, the alert of the first shot, enemy fire from the alert points, the
// mission failing under that fire, head shots down to the final shot; and the
// demo bot playing levels 1 to 3 to their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/headless_client.h"

using namespace e2e;

namespace {

std::string enemy(size_t k) { return "Terrorist_Move#" + std::to_string(k); }

double distance(const json& a, const json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[1].get<double>() - b[1].get<double>(),
                      a[2].get<double>() - b[2].get<double>());
}

std::vector<json> positionsOf(Runner& r, const json& objectPaths) {
    std::vector<json> out;
    for (auto& p : objectPaths) out.push_back(r.get("@" + p.get<std::string>() + "/Transform.position"));
    return out;
}

// Level 1 from a fresh store, with play started by the play control.
size_t startLevelOne(Runner& r) {
    for (const json& request : startPlay()) r.send(request);
    EXPECT_EQ(r.get("LevelManager.Current_LVL"), 0);
    // Copies of one template share a name; number them so that paths tell them apart.
    size_t n = r.find("Terrorist_Move").size();
    for (size_t k = 0; k < n; ++k) r.set("@Rifleman/GameObject.name", "Rifleman " + std::to_string(k + 1));
    return n;
}

void openScope(Runner& r) {
    r.send(e2e::openScope());
    r.step(30);
}

// Opens the scope, aims at the part at the last moment (the enemies walk) and
// lifts the finger; returns what the aim's ray met.
json shoot(Runner& r, const std::string& part) {
    openScope(r);
    json aimed = r.send(aim(part));
    for (const json& request : fire()) r.send(request);
    return aimed;
}

TEST(LevelsPlay, LevelOneEnemiesPatrolTheirPathsInOrderUntilAlerted) {
    Runner r;
    size_t n = startLevelOne(r);
    ASSERT_EQ(n, 2u);
    std::vector<std::vector<json>> points(n);
    std::vector<std::vector<int>> visits(n);
    std::vector<std::vector<std::string>> states(n);
    for (size_t k = 0; k < n; ++k) points[k] = positionsOf(r, r.get(enemy(k) + ".Path"));

    for (int tick = 0; tick < 300; ++tick) {  // 30 s
        r.step(6);
        json found = r.find("Terrorist_Move");
        for (size_t k = 0; k < n; ++k) {
            for (size_t p = 0; p < points[k].size(); ++p)
                if (distance(found[k]["position"], points[k][p]) < 1e-3 && (visits[k].empty() || visits[k].back() != int(p)))
                    visits[k].push_back(int(p));
            std::string state = r.get(enemy(k) + ".animator.state");
            if (states[k].empty() || states[k].back() != state) states[k].push_back(state);
            ASSERT_FALSE(r.get(enemy(k) + ".Is_Alert").get<bool>()) << "nobody has fired yet";
        }
    }
    for (size_t k = 0; k < n; ++k) {
        SCOPED_TRACE("enemy " + std::to_string(k));
        // Every point in path order, then round again from the first.
        ASSERT_GT(visits[k].size(), points[k].size()) << "the path was not walked round";
        for (size_t v = 0; v < visits[k].size(); ++v) EXPECT_EQ(visits[k][v], int(v % points[k].size()));
        EXPECT_NE(std::find(states[k].begin(), states[k].end(), "Walk"), states[k].end());
        EXPECT_NE(std::find(states[k].begin(), states[k].end(), "Idle"), states[k].end());
    }
}

TEST(LevelsPlay, TheFirstShotAlertsEveryEnemyAndEachFiresFromItsAlertPoint) {
    Runner r;
    size_t n = startLevelOne(r);
    ASSERT_EQ(n, 2u);
    std::vector<std::vector<json>> alertPoints(n);
    for (size_t k = 0; k < n; ++k) alertPoints[k] = positionsOf(r, r.get(enemy(k) + ".Alert_point"));
    r.advance(2);
    r.send({{"op", "events"}, {"kind", "audio"}});

    ASSERT_EQ(shoot(r, "Rifleman 1/Body")["tag"], "Body");  // a body hit: both enemies live on
    for (size_t k = 0; k < n; ++k) EXPECT_TRUE(r.get(enemy(k) + ".Is_Alert").get<bool>()) << "enemy " << k;

    std::vector<bool> tookPosition(n, false);
    for (int tick = 0; tick < 100; ++tick) {  // 10 s
        r.step(6);
        json found = r.find("Terrorist_Move");
        for (size_t k = 0; k < n; ++k)
            if (r.get(enemy(k) + ".Is_Alert_Point").get<bool>())
                for (auto& p : alertPoints[k]) tookPosition[k] = tookPosition[k] || distance(found[k]["position"], p) < 1e-3;
    }
    // Each enemy's gun sounds from one of its alert points, and its trail flew.
    // The shots are heard from there too: quieter than the player's own rifle,
    // and louder on the side the enemy stands.
    json shots = r.send({{"op", "events"}, {"kind", "audio"}})["value"];
    for (size_t k = 0; k < n; ++k) {
        SCOPED_TRACE("enemy " + std::to_string(k));
        EXPECT_TRUE(tookPosition[k]);
        bool firedThere = false;
        for (auto& e : shots)
            for (auto& p : alertPoints[k]) {
                if (e["clip"].get<std::string>().rfind("audio/enemies/", 0) != 0 || distance(e["position"], p) >= 1e-3) continue;
                firedThere = true;
                double left = e["gain"][0], right = e["gain"][1];
                EXPECT_LT(std::max(left, right), 0.8) << "distance makes an enemy's shot quieter than its source's volume";
                EXPECT_NE(left, right) << "an enemy off the line of sight is heard more on one side";
            }
        EXPECT_TRUE(firedThere);
        EXPECT_FALSE(r.get(enemy(k) + ".Bullet_Trail_Particle_init").is_null());
    }
}

TEST(LevelsPlay, EnemyFireWearsThePlayerDownUntilTheMissionFails) {
    Runner r;
    startLevelOne(r);
    const std::string player = "GameManager.Healthmanager_Script.PlayerHealth";
    shoot(r, "Rifleman 1/Body");
    openScope(r);  // rifle fire hurts only a player looking through the scope
    std::vector<double> health = {r.get(player).get<double>()};
    const std::string vignette = "@Play_UI/Play_Area_Canvas/Hurt_Vignette/GameObject.active";
    const std::string marker = "@Play_UI/Play_Area_Canvas/Hurt_Direction/Hurt_Marker/GameObject.active";
    for (int tick = 0; tick < 1200 && health.back() > 0; ++tick) {  // at most 300 s
        r.advance(0.25);
        double now = r.get(player).get<double>();
        ASSERT_LE(now, health.back()) << "health only falls";
        if (now < health.back()) {
            health.push_back(now);
            // Each hurt shows the vignette and where the shot came from.
            if (now > 0) {
                EXPECT_EQ(r.get(vignette), true);
                EXPECT_EQ(r.get(marker), true);
            }
        }
    }
    ASSERT_LE(health.back(), 0) << "the enemies never brought the player down";
    EXPECT_GT(health.size(), 3u) << "several hits wore the player down";
    EXPECT_FALSE(r.get("GameManager.Play_Area_Canvas.active").get<bool>());
    EXPECT_FALSE(r.get("GameManager.Mission_Failed.active").get<bool>());
    r.advance(3.3);
    EXPECT_TRUE(r.get("GameManager.Mission_Failed.active").get<bool>());
}

// The last enemy's head shot is the final shot: no damage at firing, slow
// motion, and the bullet's impact takes that enemy's health and the level's
// total to 0 without counting the kill.
TEST(LevelsPlay, HeadShotsOnEveryEnemyCountDownToTheFinalShot) {
    Runner r;
    startLevelOne(r);
    EXPECT_EQ(r.get("GameManager.Total_Enemy"), 2);
    EXPECT_EQ(r.get("GameManager.Terrorist_Count[0].text"), "0/2");

    ASSERT_EQ(shoot(r, "Rifleman 1/Head")["tag"], "Head");
    // The HUD marks the head hit, calls it out and confirms the kill.
    const std::string hud = "@Play_UI/Play_Area_Canvas/";
    EXPECT_EQ(r.get(hud + "Head_Marker/GameObject.active"), true);
    EXPECT_EQ(r.get(hud + "Hit_Marker/GameObject.active"), false);
    EXPECT_EQ(r.get(hud + "Headshot/GameObject.active"), true);
    EXPECT_EQ(r.get(hud + "Kill_Confirmed/GameObject.active"), true);
    EXPECT_EQ(r.get("GameManager.Total_Enemy"), 1);
    EXPECT_EQ(r.get("GameManager.Enemy_Total_Health"), 100.0);
    EXPECT_EQ(r.get("GameManager.Terrorist_Count[0].text"), "1/2");
    r.advance(1);

    ASSERT_EQ(shoot(r, "Rifleman 2/Head")["tag"], "Head");
    json frame = r.step(1);
    EXPECT_EQ(frame["timeScale"], 0.2);
    EXPECT_EQ(r.get("CameraRotate.Last_Enemy"), "Rifleman 2/Head");
    EXPECT_EQ(r.get("CameraRotate.HeadShot_Count"), 2);
    EXPECT_EQ(r.get("GameManager.Total_Enemy"), 1);
    EXPECT_EQ(r.get("GameManager.Enemy_Total_Health"), 100.0) << "no damage at firing";
    // Real time keeps full speed while game time crawls at a fifth of it.
    json slow = r.step(5);
    ASSERT_EQ(slow["timeScale"], 0.2);
    double gameSpan = slow["time"].get<double>() - frame["time"].get<double>();
    double realSpan = slow["realTime"].get<double>() - frame["realTime"].get<double>();
    EXPECT_GT(gameSpan, 0);
    EXPECT_NEAR(realSpan, 5 * gameSpan, 1e-4);

    for (int tick = 0; tick < 100 && frame["timeScale"] != 1; ++tick) frame = r.advance(0.25);
    EXPECT_EQ(frame["timeScale"], 1) << "the bullet never landed";
    EXPECT_EQ(r.get("@Rifleman 1/Healthmanager.EnemyHealth"), 0.0);
    EXPECT_EQ(r.get("@Rifleman 2/Healthmanager.EnemyHealth"), 0.0);
    EXPECT_EQ(r.get("GameManager.Enemy_Total_Health"), 0.0);
    EXPECT_EQ(r.get("GameManager.Total_Enemy"), 1);
}

// `make play` without a display: the bot hits, kills, is shot at and ends the
// level, on each of the first three levels.
TEST(LevelsPlay, TheDemoBotPlaysLevelsOneToThreeToTheirEnd) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE("level index " + std::to_string(level));
        DemoRun demo = runDemo(level);
        const std::string& out = demo.output;
        EXPECT_EQ(demo.exitCode, 0);
        for (const char* line : {"Longshot demo: level " , "] hit: ", "] kill: ", " fires ", "Summary: "})
            EXPECT_NE(out.find(line), std::string::npos) << "no '" << line << "' in\n" << out;
        EXPECT_TRUE(out.find("] final shot: ") != std::string::npos || out.find("] mission failed") != std::string::npos) << out;
    }
}

}  // namespace

TEST(LevelsPlay, ABoxShotIsHeardFromWhereItBlows) {
    Runner r;
    startLevelOne(r);
    json boxes = r.send({{"op", "find"}, {"tag", "TNT_Bomb_Box"}})["value"];
    ASSERT_FALSE(boxes.empty());
    r.send({{"op", "events"}, {"kind", "audio"}});
    json aimed = shoot(r, boxes[0]["path"]);
    ASSERT_EQ(aimed["tag"], "TNT_Bomb_Box");
    r.step(2);
    bool heard = false;
    json plays = r.send({{"op", "events"}, {"kind", "audio"}})["value"];
    for (const json& e : plays) {
        if (e["clip"] != "audio/TNT Blast") continue;
        heard = true;
        EXPECT_LT(distance(e["position"], aimed["point"]), 1e-3);
        EXPECT_LT(std::min(e["gain"][0].get<double>(), e["gain"][1].get<double>()), 1.0) << "placed, so distance and side tell";
    }
    EXPECT_TRUE(heard);
}

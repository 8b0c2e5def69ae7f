// Enemy patrol and alert: path loops with stands, the run to the alert point,
// the fire routine and the two-point shuttle, through the real frame loop.
#include <gtest/gtest.h>

#include "support/enemies_scene.h"

using enemies_test::EnemyScene;
using engine::Vec3;

namespace {

bool at(const Terrorist_Move& m, Vec3 p) { return (m.transform().position() - p).sqrMagnitude() < 1e-8f; }

// The points an enemy stood at, in order, each stand counted once.
std::vector<Vec3> stands(EnemyScene& s, Terrorist_Move& m, const std::vector<Vec3>& points, float seconds) {
    std::vector<Vec3> out;
    bool standing = false;
    for (float t = 0; t < seconds; t += 0.02f) {
        s.world.step(0.02f);
        bool now = false;
        for (Vec3 p : points)
            if (at(m, p) && !m.Is_check) {
                if (!standing) out.push_back(p);
                now = true;
            }
        standing = now;
    }
    return out;
}

}  // namespace

TEST(EnemyPatrol, WalksThreePointPathAsLoopStandingAtEach) {
    EnemyScene s;
    const Vec3 A{0, 0, 0}, B{4, 0, 0}, C{4, 0, 4};
    auto& m = s.enemy(s.pathRoot({A, B, C}, {{10, 0, 0}}), 1, 0.5f, 1);
    // 2 units per second: A (start), 2 s to B, 2 s to C, ~2.8 s back to A, plus the stands.
    auto seen = stands(s, m, {A, B, C}, 16);
    ASSERT_GE(seen.size(), 6u);
    const Vec3 expected[] = {A, B, C, A, B, C};
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(seen[k], expected[k]) << "stand " << k;
    EXPECT_EQ(m.Path.count(), 3);
    EXPECT_EQ(m.Alert_point.count(), 1);
}

TEST(EnemyPatrol, StandsForItsIdleWaitThenWalksOn) {
    EnemyScene s;
    auto& m = s.enemy(s.pathRoot({{0, 0, 0}, {4, 0, 0}}, {{10, 0, 0}}), 1, 1.0f, 1);
    s.world.step(0.02f);  // reaches the first point at once and stands
    EXPECT_FALSE(m.Is_check);
    s.run(0.9f);
    EXPECT_EQ(m.transform().position(), Vec3(0, 0, 0));
    EXPECT_EQ(m.i, 0);
    s.run(0.3f);
    EXPECT_EQ(m.i, 1);
    EXPECT_GT(m.transform().position().x, 0.0f);
}

TEST(EnemyPatrol, OnePointPathStandsAgainAndAgain) {
    EnemyScene s;
    auto& m = s.enemy(s.pathRoot({{2, 0, 2}}, {{10, 0, 0}}), 1, 0.5f, 1);
    int standsBegun = 0;
    bool wasChecking = true;
    for (int f = 0; f < 150; ++f) {  // 3 s
        s.world.step(0.02f);
        if (wasChecking && !m.Is_check) ++standsBegun;
        wasChecking = m.Is_check;
        EXPECT_EQ(m.transform().position(), Vec3(2, 0, 2));
        EXPECT_EQ(m.i, 0);
    }
    EXPECT_GE(standsBegun, 5);
}

TEST(EnemyAlert, WaitingEnemyRunsAtOnceAtSpeedFiveAndItsOldWaitStillAdvances) {
    EnemyScene s;
    auto& m = s.enemy(s.pathRoot({{0, 0, 0}, {0, 0, 4}}, {{20, 0, 0}}), 1, 1.0f, 1);
    m.f = 0.5f;
    s.run(0.2f);  // standing at the first point
    ASSERT_FALSE(m.Is_check);
    m.Is_Alert = true;
    s.world.step(0.02f);
    EXPECT_NEAR(m.transform().position().x, 5 * 0.02f, 1e-4f);
    s.run(0.98f);  // ~1 s of running, whatever the walking speed
    EXPECT_NEAR(m.transform().position().x, 5.0f, 0.15f);
    EXPECT_NEAR(m.transform().position().z, 0.0f, 1e-4f);
    // The stand that was waiting finished meanwhile: it moved the path index on,
    // and its Is_check was cleared again by the next tick.
    EXPECT_EQ(m.i, 1);
    EXPECT_FALSE(m.Is_check);
    EXPECT_TRUE(m.Is_Alert);
}

// Gun id 5 counts its fire steps in Fire_Rate, which makes the routine visible.
TEST(EnemyAlert, OneAlertPointFiresEveryGunWaitWhileThePlayerLives) {
    EnemyScene s;
    auto& m = s.enemy(s.pathRoot({{0, 0, 0}}, {{5, 0, 0}}), 5, 10, 1.0f);
    s.run(0.1f);
    m.Is_Alert = true;
    ASSERT_TRUE(s.runUntil([&] { return m.Is_Alert_Point; }, 2));
    EXPECT_EQ(m.transform().position(), Vec3(5, 0, 0));
    EXPECT_EQ(m.Fire_Rate, 1);
    EXPECT_TRUE(s.gm->Game_Over);
    s.run(1.05f);
    EXPECT_EQ(m.Fire_Rate, 2);
    s.run(2.0f);
    EXPECT_EQ(m.Fire_Rate, 4);
    EXPECT_EQ(m.transform().position(), Vec3(5, 0, 0));
}

TEST(EnemyAlert, AlertPointCountDecidesTheShuttle) {
    struct Case {
        std::vector<Vec3> alerts;
        std::vector<int> visits;  // alert point index at each fire step
    };
    const Vec3 P0{4, 0, 0}, P1{4, 0, 4}, P2{0, 0, 8};
    const Case cases[] = {
        {{P0}, {0, 0, 0, 0}},
        {{P0, P1}, {0, 1, 0, 1}},
        {{P0, P1, P2}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EnemyScene s;
        auto& m = s.enemy(s.pathRoot({{0, 0, 0}}, c.alerts), 5, 10, 0.5f);
        s.run(0.1f);
        m.Is_Alert = true;
        std::vector<int> visits;
        int lastRate = m.Fire_Rate;
        for (int f = 0; f < 500 && visits.size() < c.visits.size(); ++f) {
            s.world.step(0.02f);
            if (m.Fire_Rate != lastRate) {
                lastRate = m.Fire_Rate;
                for (size_t k = 0; k < c.alerts.size(); ++k)
                    if (at(m, c.alerts[k])) visits.push_back(int(k));
            }
        }
        EXPECT_EQ(visits, c.visits) << c.alerts.size() << " alert points";
    }
}

TEST(EnemyAlert, DeadPlayerStopsTheFiringAndAReviveRestartsIt) {
    EnemyScene s;
    auto& m = s.enemy(s.pathRoot({{0, 0, 0}}, {{2, 0, 0}}), 5, 10, 1.0f);
    s.run(0.1f);
    m.Is_Alert = true;
    ASSERT_TRUE(s.runUntil([&] { return m.Fire_Rate == 1; }, 2));
    s.player->PlayerHealth = 0;
    s.run(3.0f);
    EXPECT_EQ(m.Fire_Rate, 1) << "no fire step after the wait";
    EXPECT_TRUE(m.Is_Alert_Point) << "stays facing the player";

    s.player->PlayerHealth = 100;
    m.Is_Alert = true;  // the revive
    s.world.step(0.02f);
    EXPECT_EQ(m.Fire_Rate, 2);
    s.run(1.05f);
    EXPECT_EQ(m.Fire_Rate, 3);
}

TEST(EnemyAlert, GunFourSitsOnlyOnItsFirstFireStep) {
    EnemyScene s;
    auto& m = s.enemy(s.pathRoot({{0, 0, 0}}, {{2, 0, 0}}), 4, 10, 0.3f);
    s.run(0.1f);
    m.Is_Alert = true;
    s.run(3.0f);  // about ten fire steps
    auto& log = *m.getComponent<StateLog>();
    EXPECT_EQ(log.count("Sit_Idle"), 1);
    EXPECT_GE(log.count("Fire"), 8);
    EXPECT_TRUE(m.hasSat());
}

TEST(EnemyAlert, GunFiveRunsTheFiveStepStandUpCycle) {
    EnemyScene s;
    auto& m = s.enemy(s.pathRoot({{0, 0, 0}}, {{2, 0, 0}}), 5, 10, 0.5f);
    s.run(0.1f);
    auto& log = *m.getComponent<StateLog>();
    m.Is_Alert = true;
    ASSERT_TRUE(s.runUntil([&] { return m.Is_Alert_Point; }, 2));
    s.run(2.7f);  // six fire steps in all
    std::vector<std::string> firing;
    for (auto& e : log.entered)
        if (e != "Walk" && e != "Idle" && e != "Run") firing.push_back(e);
    const std::vector<std::string> expected{"Stand_Up", "Fire", "Fire", "Fire", "Sit_Idle", "Stand_Up"};
    EXPECT_EQ(firing, expected);
    EXPECT_EQ(m.Fire_Rate, 1);
}

TEST(EnemyAlert, GunSetUpAtLevelStart) {
    struct Case { int gun; bool leftHand; };
    for (Case c : {Case{0, false}, Case{3, true}, Case{7, false}}) {
        EnemyScene s;
        auto& m = s.enemy(s.pathRoot({{0, 0, 0}}, {{2, 0, 0}}), c.gun, 10, 1);
        s.world.step(0.02f);
        EXPECT_TRUE(m.Enemy_Gun[size_t(c.gun)]->activeSelf()) << c.gun;
        EXPECT_EQ(m.Left_Hand_Gun->activeSelf(), c.leftHand) << c.gun;
        EXPECT_EQ(m.Bullet_Trail_Particle.get(), c.gun == 0 ? m.RPG_Particle.get() : m.Bullet_Particle.get());
        EXPECT_TRUE(s.gm->All_Enemy.contains(&m.gameObject()));
    }
}

// The sniper's side of SampleScene through `longshot-headless run`: start
// play, aim, open the scope, fire; and the mission-failed screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/headless_client.h"

using namespace e2e;

namespace {

// The level's enemies walk their paths: the aim comes last, just before the shot.
TEST(SniperPlay, AHeadShotTakesOneHundredAndCountsAsAHeadShot) {
    const std::string enemy = "@Rifleman/";
    auto script = startPlay();
    size_t aimed = script.size();
    script = script + std::vector<json>{aim("Rifleman/Head"), step(2),
                                        get("GameManager.Aim_Red.active"), get(enemy + "Healthmanager.EnemyHealth"),
                                        get("GameManager.Total_Enemy"), openScope(), step(30)};
    size_t scoped = script.size();
    script = script + std::vector<json>{get("GameManager.Is_Scope_On"), aim("Rifleman/Head")} + fire() +
             std::vector<json>{get(enemy + "Healthmanager.EnemyHealth"), get("CameraRotate.HeadShot_Count"),
                               get("GameManager.Enemy_Total_Health"), get("CameraRotate.Bullet"),
                               get("GameManager.Is_Scope_On"), get(enemy + "Terrorist_Move.Is_Alert")};
    auto replies = runScript(script);
    ASSERT_EQ(replies.size(), script.size() + 1);
    size_t n = script.size();
    EXPECT_EQ(replies[aimed]["tag"], "Head");
    EXPECT_EQ(replies[aimed + 2]["value"], true);  // the red aim mark is on the target
    EXPECT_EQ(replies[aimed + 3]["value"], 100.0);
    EXPECT_EQ(replies[aimed + 4]["value"], 2);      // more than one enemy: no final shot
    EXPECT_EQ(replies[scoped]["value"], true);
    EXPECT_EQ(replies[scoped + 1]["tag"], "Head");
    EXPECT_EQ(replies[n - 6]["value"], 0.0);
    EXPECT_EQ(replies[n - 5]["value"], 1);
    EXPECT_EQ(replies[n - 4]["value"], 100.0);
    EXPECT_EQ(replies[n - 3]["value"], 3);
    EXPECT_EQ(replies[n - 2]["value"], false);  // the shot closed the scope
    EXPECT_EQ(replies[n - 1]["value"], true);   // the first hit alerted the enemies
}

// The plays of one effect among a particles event reply.
std::vector<json> playsOf(const json& reply, const std::string& effect) {
    std::vector<json> out;
    for (const json& play : reply["value"])
        if (play["effect"] == effect) out.push_back(play);
    return out;
}

double distanceBetween(const json& a, const json& b) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
    return std::sqrt(sum);
}

// Blood comes out of the part that was hit, well above the ground the enemy
// stands on, and never out of the ground at the enemy's feet.
TEST(SniperPlay, AHitBleedsAtThePointTheShotStruck) {
    for (const std::string part : {"Rifleman/Head", "Rifleman/Body"}) {
        SCOPED_TRACE(part);
        auto script = startPlay() + std::vector<json>{openScope(), step(30), aim(part), {{"op", "events"}, {"kind", "particles"}}};
        size_t aimed = script.size() - 2;
        script = script + fire() + std::vector<json>{{{"op", "events"}, {"kind", "particles"}}};
        auto replies = runScript(script);
        ASSERT_EQ(replies.size(), script.size() + 1);
        json point = replies[aimed]["point"];
        auto blood = playsOf(replies[script.size() - 1], "Effects/Hit_Blood");
        ASSERT_EQ(blood.size(), 1u);
        EXPECT_LT(distanceBetween(blood[0]["position"], point), 0.01);
        EXPECT_GT(point[1].get<double>(), 0.8);  // the part stands well above the ground
    }
}

// Dust out of the ground where the shot struck, and a bullet hole laid on it.
TEST(SniperPlay, AShotIntoTheGroundThrowsDustAndLeavesAHoleThere) {
    auto script = startPlay() + std::vector<json>{openScope(), step(30),
                                                  set("@Swipe_Rig/Transform.eulerAngles", json::array({20, 0, 0}))} +
                  fire() +
                  std::vector<json>{{{"op", "events"}, {"kind", "particles"}}, {{"op", "decals"}}, advance(12), {{"op", "decals"}}};
    auto replies = runScript(script);
    ASSERT_EQ(replies.size(), script.size() + 1);
    size_t n = script.size();
    auto dust = playsOf(replies[n - 4], "Effects/GroundParticle");
    ASSERT_EQ(dust.size(), 1u);
    const json& holes = replies[n - 3]["value"];
    ASSERT_EQ(holes.size(), 1u);  // one shot, one hole
    EXPECT_EQ(holes[0]["material"], "materials/decals/Stone Hole");
    EXPECT_LT(distanceBetween(holes[0]["position"], dust[0]["position"]), 0.05);
    EXPECT_GT(holes[0]["normal"][1].get<double>(), 0.5);  // laid on the ground, facing up
    EXPECT_EQ(replies[n - 1]["value"].size(), 0u);  // faded and gone
}

// Even a shot at nothing: the flash at the view model's muzzle, the kick and
// bolt in place of the plain lowering, the case out of the port as the bolt
// comes back, and the rifle at rest afterwards.
TEST(SniperPlay, TheRifleFlashesKicksAndCyclesItsBoltOnEveryShot) {
    const std::string rifle = "@Swipe_Rig/Player/Animator.state";
    const json spentCases = {{"op", "find"}, {"name", "Spent Case"}};
    auto script = startPlay() + std::vector<json>{openScope(), step(30),
                                                  set("@Swipe_Rig/Transform.eulerAngles", json::array({-60, 0, 0})),
                                                  {{"op", "events"}, {"kind", "particles"}}} +
                  fire() +
                  std::vector<json>{get(rifle), {{"op", "events"}, {"kind", "particles"}}, spentCases, advance(1),
                                    spentCases, get("@Swipe_Rig/Player/Eject/Transform.position"), advance(1),
                                    get(rifle), spentCases};
    auto replies = runScript(script);
    ASSERT_EQ(replies.size(), script.size() + 1);
    size_t n = script.size();
    auto inTheAir = [](const json& reply) {
        std::vector<json> cases;
        for (const json& c : reply["value"])
            if (c["active"] == true) cases.push_back(c);
        return cases;
    };
    EXPECT_EQ(replies[n - 9]["value"], "Recoil");
    EXPECT_EQ(playsOf(replies[n - 8], "Swipe_Rig/Player/Muzzle/Rifle Muzzle Flash").size(), 1u);
    EXPECT_EQ(playsOf(replies[n - 8], "Swipe_Rig/Main Camera/Rifle View Flash").size(), 1u)
        << "the blast seen from behind the scope, the rifle being turned aside";
    EXPECT_TRUE(inTheAir(replies[n - 7]).empty()) << "not before the bolt opens";
    auto thrown = inTheAir(replies[n - 5]);
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_LT(distanceBetween(thrown[0]["position"], replies[n - 4]["value"]), 1.0) << "out of the port";
    EXPECT_EQ(replies[n - 2]["value"], "Idle");
    EXPECT_TRUE(inTheAir(replies[n - 1]).empty()) << "gone after its short life";
}

TEST(SniperPlay, AShotIntoTheSkyStillCostsABulletAndClosesTheScope) {
    auto script = startPlay() + std::vector<json>{openScope(), step(30),
                                                  set("@Swipe_Rig/Transform.eulerAngles", json::array({-60, 0, 0}))} +
                  fire() +
                  std::vector<json>{get("CameraRotate.Bullet"), get("GameManager.Is_Scope_On"),
                                    get("GameManager.ScopeButton.active"), get("GameManager.Main_Button_Canvas.active"),
                                    get("@Rifleman/Terrorist_Move.Is_Alert"), get("GameManager.Enemy_Total_Health")};
    auto replies = runScript(script);
    ASSERT_EQ(replies.size(), script.size() + 1);
    size_t n = script.size();
    EXPECT_EQ(replies[n - 6]["value"], 3);
    EXPECT_EQ(replies[n - 5]["value"], false);
    EXPECT_EQ(replies[n - 4]["value"], false);
    EXPECT_EQ(replies[n - 3]["value"], true);
    EXPECT_EQ(replies[n - 2]["value"], false);  // nothing was hit, so no alert
    EXPECT_EQ(replies[n - 1]["value"], 200.0);
}

TEST(SniperPlay, ThePlayerFallingToZeroOpensMissionFailedThreeSecondsLater) {
    const std::string player = "@Swipe_Rig/Main Camera/Healthmanager";
    auto script = startPlay() + std::vector<json>{set(player + ".PlayerHealth", 0),
                                                  call(player, "damage_Player"),
                                                  get("GameManager.Play_Area_Canvas.active"),
                                                  advance(2.9), get("GameManager.Mission_Failed.active"),
                                                  advance(0.2), get("GameManager.Mission_Failed.active"),
                                                  advance(2.0), get("GameManager.No_Tnx_Button.active")};
    auto replies = runScript(script);
    ASSERT_EQ(replies.size(), script.size() + 1);
    size_t n = script.size();
    EXPECT_EQ(replies[n - 7]["value"], false);
    EXPECT_EQ(replies[n - 5]["value"], false);
    EXPECT_EQ(replies[n - 3]["value"], true);
    EXPECT_EQ(replies[n - 1]["value"], true);
}

}  // namespace

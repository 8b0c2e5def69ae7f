// Enemy and player health: damage, death into a ragdoll, the frozen body
// colliders, and the timed mission-failed flow.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/ad_requests.h"
#include "game/enemies/get_ragdoll.h"
#include "support/sniper_scene.h"

using fixture::SniperScene;

namespace {

TEST(EnemyHealth, HitsLowerHealthAndShowTheBarFromTheFirstLoss) {
    struct Case { std::vector<float> hits; float left; bool dead; };
    for (const Case& c : {Case{{}, 100, false}, Case{{100}, 0, true}, Case{{25}, 75, false},
                          Case{{25, 25, 25}, 25, false}, Case{{25, 25, 25, 25}, 0, true}}) {
        SniperScene s;
        auto& e = s.addEnemy("E", {0, 0, 20}, 100);
        s.start();
        for (float d : c.hits) e.health->damage_Enemy(d);
        EXPECT_EQ(e.health->EnemyHealth, c.left);
        EXPECT_EQ(e.health->Enemy_HealthBar->value(), c.left);
        // The bar's own flag is checked, so it reads as on even in the fatal cases, where the
        // enemy's root is switched off. With no hits it must still be hidden.
        EXPECT_EQ(e.health->Enemy_Health_Bar->activeSelf(), !c.hits.empty());
        EXPECT_EQ(e.move->Is_death, c.dead);
        EXPECT_EQ(e.root->activeSelf(), !c.dead);
    }
}

TEST(EnemyHealth, TheTotalDropsByTheWholeDamageBeyondWhatIsLeft) {
    SniperScene s;
    s.addEnemy("A", {0, 0, 20}, 100);
    s.addEnemy("B", {3, 0, 20}, 100);
    auto& c = s.addEnemy("C", {6, 0, 20}, 100);
    s.start();
    EXPECT_EQ(s.gm->Enemy_Total_Health, 300);  // the player's instance adds its 0
    for (int k = 0; k < 3; ++k) c.health->damage_Enemy(25);
    c.health->damage_Enemy(100);
    // Health is not clamped at zero: 100 - 75 leaves 25, and a hit of 100 takes it to -75. The
    // total therefore ends at 125, where counting just the 25 that were left would give 200.
    EXPECT_EQ(c.health->EnemyHealth, -75);
    EXPECT_EQ(s.gm->Enemy_Total_Health, 300 - 75 - 100);
}

TEST(EnemyHealth, DeathCountsTheKillAndLeavesOneRagdollHiddenFiveSecondsLater) {
    SniperScene s;
    s.addEnemy("A", {0, 0, 20}, 100, 0);
    auto& b = s.addEnemy("B", {4, 0, 20}, 100, 1);
    s.start();
    // Set before the damage, because the enemy's blood effect is placed at this point when the hit
    // lands. The ragdoll and the scaled blood effect go to the enemy's own position at its feet
    // instead.
    s.gm->hitposition = {4, 1.7f, 20};

    b.health->damage_Enemy(100);
    EXPECT_EQ(s.gm->Total_Enemy, 1);
    EXPECT_EQ(s.gm->Terrorist_Current_Count.vector(), (std::vector<int>{0, 1}));
    EXPECT_EQ(s.gm->Terrorist_Count[1]->text, "1/1");
    EXPECT_FALSE(s.gm->All_Enemy.contains(engine::Ref<engine::GameObject>(b.root)));
    EXPECT_FALSE(b.root->activeSelf());
    engine::GameObject* ragdoll = b.health->Ragdoll_init.get();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->transform().position(), engine::Vec3(4, 0, 20));
    EXPECT_TRUE(s.gm->Blood_Scale_Particle->isPlaying());
    EXPECT_EQ(s.gm->Blood_Scale_Particle->transform().position(), engine::Vec3(4, 0, 20));
    EXPECT_TRUE(b.health->Bloodparticle->isPlaying());
    EXPECT_EQ(b.health->Bloodparticle->transform().position(), s.gm->hitposition);

    // A later hit on the dead enemy (a blast) runs the death steps again but
    // makes no second copy.
    s.advance(2);
    // This hit comes 2 s after the first. The checks that follow fall at 4.9 s and 5.1 s after the
    // first hit, so the second one must not put off the hiding, which would otherwise come at 7 s.
    b.health->damage_Enemy(100);
    EXPECT_EQ(b.health->Ragdoll_init.get(), ragdoll);
    s.advance(2.9f);
    EXPECT_TRUE(ragdoll->activeSelf());
    s.advance(0.2f);
    EXPECT_FALSE(ragdoll->activeSelf());
}

// The gun in the dying enemy's hand goes to the same hand of the ragdoll,
// keeping its grip; a gun it did not carry stays behind with the enemy.
TEST(EnemyHealth, TheRagdollTakesTheGunInTheEnemysHand) {
    SniperScene s;
    auto& e = s.addEnemy("E", {0, 0, 20}, 100);
    engine::GameObject& hand = s.world.scene().createObject("Grip.R", e.root);
    hand.transform().setLocalPosition({0.3f, 1.2f, 0});
    engine::GameObject& carried = s.world.scene().createObject("Gun 1", &hand);
    carried.transform().setLocalPosition({0, 0.05f, 0.2f});
    engine::GameObject& spare = s.world.scene().createObject("Gun 2", &hand);
    spare.setActive(false);
    // Both guns hang from the same hand and are both listed in Enemy_Gun, so neither the parent
    // nor the list tells them apart; the spare is the one switched off.
    e.move->Enemy_Gun.add(&spare);
    e.move->Enemy_Gun.add(&carried);
    // The template needs a hand of the same name before the enemy dies, because the ragdoll is
    // copied from it at that moment and the gun is moved to the copy's hand.
    s.world.scene().createTemplate("Grip.R", e.health->Ragdoll.get());
    s.start();

    e.health->damage_Enemy(100);
    engine::GameObject* ragdoll = e.health->Ragdoll_init.get();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_NE(carried.transform().parent(), nullptr);
    EXPECT_TRUE(carried.transform().parent()->isChildOf(ragdoll->transform()));
    EXPECT_EQ(carried.transform().parent()->gameObject().name(), "Grip.R");
    EXPECT_EQ(carried.transform().localPosition(), engine::Vec3(0, 0.05f, 0.2f));
    // The enemy's root is switched off at death, so the gun can be active in the tree only because
    // it now hangs from the ragdoll.
    EXPECT_TRUE(carried.activeInTree());
    EXPECT_EQ(spare.transform().parent(), &hand.transform());
}

TEST(BodyColliders, FrozenAtLevelStartAndFreedByTheRagdoll) {
    SniperScene s;
    auto& e = s.addEnemy("E", {0, 0, 20}, 100);
    s.start();
    auto& body = *e.body->getComponent<engine::Rigidbody>();
    EXPECT_EQ(body.constraints, engine::RigidbodyConstraints::FreezeAll);
    // Called on the head's component, yet the body part's Rigidbody must come free: one call
    // releases the other parts of the enemy too.
    e.head->getComponent<Get_Ragdoll>()->Enemy_Ragdoll_On();
    EXPECT_EQ(body.constraints, engine::RigidbodyConstraints::None);
}

struct MissionFailed : ::testing::Test {
    SniperScene s;
    MissionFailed() {
        // Switched on before the start, so that the later check that the failed screen turns this
        // music off is not met by an object that was off from the beginning.
        s.gm->BG_Music_Play_Area->setActive(true);
        s.start();
    }
    void hitPlayer(float damage) {
        // The health must be lowered first: damage_Player takes no amount and reacts to the value
        // it finds.
        s.playerHealth->PlayerHealth -= damage;
        s.playerHealth->damage_Player();
    }
    int interstitials() { return s.world.system<AdRequests>().interstitialRequests; }
};

TEST_F(MissionFailed, HealthAboveZeroOnlyMovesTheBar) {
    hitPlayer(99.5f);
    EXPECT_EQ(s.playerHealth->Player_HealthBar->value(), 0.5f);
    EXPECT_TRUE(s.gm->Play_Area_Canvas->activeSelf());
    // Longer than the whole failed flow, which ends at about 5 s, so a flow started by mistake
    // would show up.
    s.advance(6);
    EXPECT_FALSE(s.gm->Mission_Failed->activeSelf());
}

TEST_F(MissionFailed, ZeroHealthRunsTheTimedFlow) {
    hitPlayer(100);
    EXPECT_FALSE(s.gm->Main_Button_Canvas->activeSelf());
    EXPECT_FALSE(s.gm->Play_Area_Canvas->activeSelf());
    EXPECT_FALSE(s.gm->ScopeButton->activeSelf());
    s.advance(2.9f);
    EXPECT_FALSE(s.gm->Mission_Failed->activeSelf());
    s.advance(0.2f);  // 3.1 s
    EXPECT_TRUE(s.gm->Mission_Failed->activeSelf());
    EXPECT_FALSE(s.gm->BG_Music_Main_Screen->activeSelf());
    EXPECT_FALSE(s.gm->BG_Music_Play_Area->activeSelf());
    EXPECT_EQ(interstitials(), 0);
    s.advance(1.5f);  // 4.6 s
    EXPECT_EQ(interstitials(), 1);
    EXPECT_FALSE(s.gm->No_Tnx_Button->activeSelf());
    s.logLines();
    s.advance(0.5f);  // 5.1 s: 3 s + No_Tnx_Wait_time
    EXPECT_TRUE(s.gm->No_Tnx_Button->activeSelf());
    EXPECT_EQ(s.logLines(), (std::vector<std::string>{"No tnx"}));
}

TEST_F(MissionFailed, ALaterHitRunsTheFlowAgain) {
    hitPlayer(100);
    s.advance(1);
    hitPlayer(10);
    // The clock is now at 6 s. The first flow asks for its ad by 4.6 s and the second, begun at 1
    // s with health at -10, by 5.6 s, so both requests have been made.
    s.advance(5);
    EXPECT_EQ(interstitials(), 2);
}

}  // namespace

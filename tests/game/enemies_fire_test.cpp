// Enemy shots: damage settled by the next shot, impact copies made once,
// trails, rockets that hurt whatever the scope, and the camera shake reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/services/haptics.h"
#include "game/sniper/camera_rotate.h"
#include "support/enemies_scene.h"

using enemies_test::EnemyScene;
using engine::GameObject;
using engine::Vec3;

namespace {

// An enemy standing at its alert point, started, ready to be made to shoot.
Terrorist_Move& shooter(EnemyScene& s, int gun) {
    // The patrol point and the alert point coincide, so the enemy has nowhere to walk. The waits
    // of 10 s and 100 s outlast the tests that use this helper, which leaves the shots to their
    // direct calls of Fire_Particle.
    auto& m = s.enemy(s.pathRoot({{0, 0, 10}}, {{0, 0, 10}}), gun, 10, 100);
    s.world.step(0.02f);
    return m;
}

// Fires until a shot goes at `point`; the next shot settles that one.
void fireUntilAimedAt(Terrorist_Move& m, int point) {
    // The k > 0 test forces at least one shot, whatever shotPoint() holds beforehand. The loop
    // stops with the wanted shot still unsettled, so the caller's next Fire_Particle is the one
    // that applies its damage. A failed ASSERT here leaves this helper but not the calling test.
    for (int k = 0; k < 200 && !(k > 0 && m.shotPoint() == point); ++k) m.Fire_Particle();
    ASSERT_EQ(m.shotPoint(), point);
}

// Inactive objects count too, so a pooled copy that is switched off is still seen and a second
// copy made by mistake would raise the number.
int objectsNamed(EnemyScene& s, const std::string& name) {
    int n = 0;
    for (auto& o : s.world.scene().objects())
        if (!o->isDestroyed() && o->name() == name) ++n;
    return n;
}

}  // namespace

TEST(EnemyFire, FirstShotNeverHurtsAndCreatesTrailAndBlastCopies) {
    for (int gun : {0, 1}) {
        EnemyScene s;
        auto& m = shooter(s, gun);
        // With the scope on, a settled shot at the camera would cost health for either gun. Health
        // staying at 100 therefore shows that the first shot had no earlier one to settle.
        s.gm->Is_Scope_On = true;
        m.Fire_Particle();
        EXPECT_EQ(s.player->PlayerHealth, 100) << gun;
        ASSERT_TRUE(m.Bullet_Trail_Particle_init) << gun;
        EXPECT_EQ(m.Bullet_Trail_Particle_init->name(), gun == 0 ? "Rocket Trail" : "Bullet Trail");
        EXPECT_EQ(m.Bullet_Trail_Particle_init->transform().position(), m.Bullet_Trail_Position);
        EXPECT_TRUE(m.Bullet_Trail_Particle_init->activeSelf());
        EXPECT_TRUE(m.RPG_Blast_Particle_init) << "even for a rifle";
        // The stone spray is made by the second shot, so it must still be empty here.
        EXPECT_FALSE(m.Stone_Particle_init);
        EXPECT_TRUE(s.gm->Game_Over);
    }
}

TEST(EnemyFire, SecondShotCreatesStoneSprayAndEarlierTrailShowsNoImpact) {
    EnemyScene s;
    auto& m = shooter(s, 1);
    // A fixed seed gives the same random draws on every run.
    s.world.random().seed(3);
    m.Fire_Particle();
    s.run(0.6f);  // the trail arrives with no stone spray to show
    EXPECT_FALSE(m.Bullet_Trail_Particle_init->activeSelf());
    // Once it has arrived, the trail is switched off and put back at its start, ready for the next
    // shot to reuse.
    EXPECT_EQ(m.Bullet_Trail_Particle_init->transform().position(), m.Bullet_Trail_Position);
    EXPECT_FALSE(m.Stone_Particle_init);
    m.Fire_Particle();
    ASSERT_TRUE(m.Stone_Particle_init);
    GameObject* stone = m.Stone_Particle_init.get();
    // Seven shots in all by the end of this loop, yet the pointer and the counts below must show
    // one spray and one trail.
    for (int k = 0; k < 5; ++k) m.Fire_Particle();
    EXPECT_EQ(m.Stone_Particle_init.get(), stone) << "made once";
    EXPECT_EQ(objectsNamed(s, "Stone Spray"), 1);
    EXPECT_EQ(objectsNamed(s, "Bullet Trail"), 1);
}

TEST(EnemyFire, ShotAtTheCameraHurtsOnTheNextShotByScopeAndGun) {
    struct Case {
        int gun;
        bool scope;
        float health;  // after the settling shot (Gun_Damage 10, RPG_Gun_Damage 20)
        bool vibrates;
        bool finalShot = false;  // the final bullet is on its way: the level is won
    };
    // A rifle hurts only through the scope, for 10. A rocket costs 10 through the scope and 20
    // without it. In the last two rows the final bullet protects the player's health, but the
    // phone still vibrates in the row with the scope on, because vibration follows the scope and
    // not the damage.
    const Case cases[] = {{1, true, 90, true},        {1, false, 100, false},       {0, true, 90, true},
                          {0, false, 80, false},      {1, true, 100, true, true},   {0, false, 100, false, true}};
    for (const Case& c : cases) {
        EnemyScene s;
        auto& m = shooter(s, c.gun);
        // Last_Enemy being set is what marks the final bullet as on its way. The sniper object is
        // switched off before the component is added, so it serves here just to hold that
        // reference.
        if (c.finalShot) {
            GameObject& sniper = s.world.scene().createObject("Sniper");
            sniper.setActive(false);
            s.gm->Cam_Script = &sniper.addComponent<CameraRotate>();
            s.gm->Cam_Script->Last_Enemy = &m.transform();
        }
        fireUntilAimedAt(m, 1);
        // The shots fired while waiting for point 1 may have cost health and caused vibrations.
        // Both are reset so that the checks below measure the settling shot alone.
        s.player->PlayerHealth = 100;
        s.world.system<engine::Haptics>().takeEvents();
        // The scope is set after the shot was aimed and before it is settled, so what counts is
        // its state at settlement.
        s.gm->Is_Scope_On = c.scope;
        m.Fire_Particle();
        EXPECT_EQ(s.player->PlayerHealth, c.health) << "gun " << c.gun << " scope " << c.scope << " final " << c.finalShot;
        EXPECT_EQ(s.world.system<engine::Haptics>().takeEvents().size(), c.vibrates ? 1u : 0u);
        if (c.health < 100) {
            EXPECT_EQ(s.player->Player_HealthBar->value(), c.health);
        }
    }
}

TEST(EnemyFire, VibrationSwitchedOffStillHurts) {
    EnemyScene s;
    // The stored value 1 means switched off, as it does for the Sound key.
    keys::write(s.world, keys::Vibration, 1);
    auto& m = shooter(s, 2);
    fireUntilAimedAt(m, 1);
    s.player->PlayerHealth = 100;
    s.world.system<engine::Haptics>().takeEvents();
    s.gm->Is_Scope_On = true;
    m.Fire_Particle();
    EXPECT_EQ(s.player->PlayerHealth, 90);
    EXPECT_TRUE(s.world.system<engine::Haptics>().takeEvents().empty());
}

TEST(EnemyFire, RocketAtANearbyPointBlastsFliesAndHurtsWhateverTheScope) {
    EnemyScene s;
    auto& m = shooter(s, 0);
    // Each earlier shot lands before the next one.
    for (int k = 0; k < 100; ++k) {
        m.Fire_Particle();
        // Leaving before the run below keeps this shot's trail in the air, so its arrival can be
        // timed from here.
        if (m.shotPoint() == 2) break;
        s.run(1.0f);
    }
    ASSERT_EQ(m.shotPoint(), 2);
    // Earlier rockets may have hurt the player. From 100, one rocket without the scope must leave
    // exactly 80.
    s.player->PlayerHealth = 100;
    s.gm->Is_Scope_On = false;
    s.run(0.5f);
    // The trail has arrived: blast at point 2, a rocket in flight, the camera shaking.
    const Vec3 point2 = s.shotPoints[2]->transform().position();
    EXPECT_EQ(m.RPG_Blast_Particle_init->transform().position(), point2);
    EXPECT_TRUE(m.RPG_Blast_Particle_init->activeSelf());
    EXPECT_TRUE(m.RPG_Blast_Particle_init->getComponent<engine::ParticleEffect>()->isPlaying());
    ASSERT_EQ(m.n, 1);
    ASSERT_EQ(m.Rocket_init.count(), 2);
    // Earlier rockets had a full second to return, so slot 0 was free and is the one taken.
    EXPECT_TRUE(m.Rocket_init[0]->activeSelf());
    EXPECT_EQ(s.player->PlayerHealth, 80);
    s.run(0.32f);
    EXPECT_FALSE(m.Rocket_init[0]->activeSelf()) << "back at the launcher";
    EXPECT_EQ(m.Rocket_init[0]->transform().position(), m.Spawn_Pos->transform().position());
    EXPECT_EQ(m.Rocket_init[0]->transform().parent(), nullptr);
    s.run(0.3f);  // 0.6 s after the shake
    EXPECT_EQ(s.camera->transform().localPosition(), Vec3(0, 0, -0.23f));
}

// A rocket is heard from the rocket itself, by its own source: the sound
// starts where it leaves the launcher and grows louder as it comes in.
TEST(EnemyFire, EachRocketIsHeardFromWhereItFlies) {
    EnemyScene s;
    // The source goes on the template before the first shot, because the flying rockets are copied
    // from it.
    auto& motor = s.rocket->addComponent<engine::AudioSource>();
    // The tone lasts 2 s, longer than a rocket's flight, so the voice cannot run out before the
    // loudness is compared.
    motor.clip = engine::AudioClip::fromTone("motor", {.duration = 2});
    motor.spatial = true;
    motor.minDistance = 1;
    auto& m = shooter(s, 0);
    auto& audio = s.world.system<engine::AudioSystem>();
    // Left and right are added so that a change of side does not pass for a change of distance. A
    // rocket with no voice counts as 0.
    auto loudness = [&](const GameObject& rocket) {
        for (const engine::Voice& v : audio.voices())
            if (v.source == rocket.getComponent<engine::AudioSource>()) return v.left + v.right;
        return 0.0f;
    };
    const GameObject* flying = nullptr;
    for (int k = 0; k < 200 && !flying; ++k) {
        m.Fire_Particle();
        s.run(0.5f);  // the trail arrives, and a rocket leaves unless it went at the camera
        for (auto& slot : m.Rocket_init)
            if (slot && slot->activeSelf()) flying = slot.get();
        // Completes the full second, so one shot is finished before the next begins.
        if (!flying) s.run(0.5f);
    }
    ASSERT_NE(flying, nullptr);
    // The loop ended at the first rocket seen flying, so the first motor play should be its own.
    // Taking the plays also empties the list, which lets the last check see only what came after
    // the switch.
    const std::vector<engine::AudioPlay> plays = audio.takePlays();
    auto motorPlay = std::find_if(plays.begin(), plays.end(), [](const engine::AudioPlay& p) { return p.clip == "motor"; });
    ASSERT_NE(motorPlay, plays.end());
    EXPECT_EQ(motorPlay->source, flying->path());
    EXPECT_LT(engine::distance(motorPlay->position, m.Spawn_Pos->transform().position()), 0.5f);
    float leaving = loudness(*flying);
    s.world.step(0.2f);
    ASSERT_TRUE(flying->activeSelf());
    EXPECT_GT(loudness(*flying), leaving * 1.5f) << "louder as it comes in";

    keys::write(s.world, keys::Sound, 1);
    for (int k = 0; k < 6; ++k) {
        m.Fire_Particle();
        s.run(0.6f);
    }
    for (const engine::AudioPlay& p : audio.takePlays()) EXPECT_NE(p.clip, "motor") << "the sound switch is off";
}

TEST(EnemyFire, RocketPoolIsFilledOnceAndReused) {
    EnemyScene s;
    auto& m = shooter(s, 0);
    int rocketsLanded = 0;
    for (int k = 0; k < 12; ++k) {
        m.Fire_Particle();
        // A shot at point 1 goes to the camera and sends no rocket. The count must pass 1, or the
        // test would prove nothing about reuse.
        if (m.shotPoint() != 1) ++rocketsLanded;
        // Without the refill, six hits of 20 would take the player from 100 to -20, and an enemy
        // stops shooting below zero.
        s.player->PlayerHealth = 100;
        s.run(1.0f);
    }
    ASSERT_GT(rocketsLanded, 1);
    EXPECT_EQ(objectsNamed(s, "Rocket"), 2);
    EXPECT_EQ(objectsNamed(s, "Rocket Trail"), 1);
    EXPECT_EQ(objectsNamed(s, "Rocket Blast"), 1);
    EXPECT_EQ(objectsNamed(s, "Stone Spray"), 1);
    EXPECT_EQ(m.RPG_Rocket_Back(), 0);
}

TEST(EnemyFire, FirstFreeRocketIsTheLowestInactiveSlot) {
    EnemyScene s;
    auto& m = shooter(s, 0);
    m.Rocket_init = {};
    for (int k = 0; k < 3; ++k) m.Rocket_init.add(&s.world.scene().createObject("r" + std::to_string(k)));
    // New objects start active, which counts as flying. The result 0 thus means either that slot 0
    // is free or that no slot is.
    EXPECT_EQ(m.RPG_Rocket_Back(), 0) << "all flying";
    m.Rocket_init[1]->setActive(false);
    m.Rocket_init[2]->setActive(false);
    EXPECT_EQ(m.RPG_Rocket_Back(), 1);
}

TEST(EnemyFire, NoShotOnceThePlayerIsBelowZeroButAShotAtZeroRuns) {
    EnemyScene s;
    auto& m = shooter(s, 1);
    s.player->PlayerHealth = -1;
    m.Fire_Particle();
    EXPECT_FALSE(m.Bullet_Trail_Particle_init);
    s.player->PlayerHealth = 0;
    m.Fire_Particle();
    EXPECT_TRUE(m.Bullet_Trail_Particle_init);
}

TEST(EnemyFire, FacingThePlayerAtTheAlertPoint) {
    for (int gun : {1, 6}) {
        EnemyScene s;
        // Ten units at the alert speed of 5 take about 2 s, inside the 3 s limit below.
        auto& m = s.enemy(s.pathRoot({{0, 0, 0}}, {{10, 0, 0}}), gun, 10, 100);
        s.run(0.1f);
        m.Is_Alert = true;
        ASSERT_TRUE(s.runUntil([&] { return m.Is_Alert_Point; }, 3));
        s.run(2.0f);
        const Vec3 toPlayer = (s.playerRig->transform().position() - m.transform().position()).normalized();
        if (gun == 1) {
            // A dot product above 0.999 allows under 3 degrees between the two directions.
            EXPECT_GT(dot(m.transform().forward(), toPlayer), 0.999f);
        } else {
            // Heading eased back to zero, not turned to the player.
            EXPECT_NEAR(m.transform().eulerAngles().y, 0, 1.0f);
        }
    }
}

TEST(EnemyFire, FiringAnimationShootsTheShots) {
    EnemyScene s;
    // The controller has to be replaced before the enemy is made, since the enemy is built with
    // it.
    s.controller = enemies_test::enemyController(true);
    // The run of 2 units takes about 0.4 s and the gun wait is 1 s, so fire steps fall near 0.4,
    // 1.4 and 2.4 s, enough for the second shot that makes the stone spray.
    auto& m = s.enemy(s.pathRoot({{0, 0, 0}}, {{2, 0, 0}}), 1, 10, 1.0f);
    s.run(0.1f);
    m.Is_Alert = true;
    s.run(3.0f);
    EXPECT_TRUE(m.Bullet_Trail_Particle_init);
    EXPECT_TRUE(m.Stone_Particle_init) << "at least two shots";
    const auto plays = s.world.system<engine::AudioSystem>().takePlays();
    EXPECT_FALSE(plays.empty());
}

// The sniper's shot: release with the scope open, the enemy rules with their
// inclusive thresholds, the final shot, scenery impacts, the enemy-hit sound
// rotation, the magazine and its reload, aim marks and zoom.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/prefs_keys.h"
#include "game/sniper/blast_effect.h"
#include "game/sniper/bullet.h"
#include "support/sniper_scene.h"

using engine::Vec3;
using fixture::SniperScene;

namespace {

// Looks for a whole line that is equal, not for a part of one.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Reads the position at the moment of the call, so call it after the enemy is in place.
Vec3 headOf(const fixture::EnemyParts& e) { return e.head->transform().position(); }
Vec3 bodyOf(const fixture::EnemyParts& e) { return e.body->transform().position(); }

// Unlike a fixture that starts its scene itself, this one leaves start to the test, so enemies,
// scenery and settings can be added first.
struct Shot : ::testing::Test {
    SniperScene s;
    // A shot closes the scope, so each call opens it again before the tap whose release fires.
    void shootAt(Vec3 point) {
        s.aimAt(point);
        s.openScope();
        s.tap();
    }
};

// The magazine holds 4 at the start, and the tap must leave it there.
TEST_F(Shot, ReleaseWithTheScopeClosedFiresNothing) {
    s.start();
    s.aimAt({0, 2, 50});
    s.tap();
    EXPECT_EQ(s.sniper->Bullet, 4);
}

// The ray at height 50 passes over the enemy and meets nothing. The bullet is still spent and the
// scope closes as usual, but a shot that hits nothing alerts nobody.
TEST_F(Shot, IntoTheSkyCostsABulletAndClosesTheScope) {
    auto& e = s.addEnemy("E", {0, 0, 30}, 100);
    s.start();
    shootAt({0, 50, 30});
    EXPECT_EQ(s.sniper->Bullet, 3);
    EXPECT_EQ(s.sniper->Bullet_Count->text, "3");
    EXPECT_FALSE(e.move->Is_Alert);
    EXPECT_FALSE(s.gm->Is_Scope_On);
    EXPECT_FALSE(s.sniper->isZoomed);
    EXPECT_FALSE(s.gm->ScopeButton->activeSelf());
    EXPECT_FALSE(s.gm->ScopeOffButton->activeSelf());
    EXPECT_TRUE(s.gm->Main_Button_Canvas->activeSelf());
    EXPECT_FALSE(s.gm->Scope_Cam->activeSelf());
    EXPECT_TRUE(s.gm->Plr_Animator->isTriggerSet("Idle"));
    // The controls switch at once, but the camera and the player need time to return to the closed
    // pose.
    s.advance(0.6f);
    EXPECT_FLOAT_EQ(s.mainCamera->transform().localPosition().z, s.gm->Cam_Move_Min);
    EXPECT_EQ(s.player->transform().rotation(), engine::Quat::euler({-5, s.gm->Player_Rotation_Max, 0}));
}

TEST_F(Shot, AFirstHitAlertsEveryEnemy) {
    auto& a = s.addEnemy("A", {0, 0, 30}, 100);
    auto& b = s.addEnemy("B", {5, 0, 30}, 100);
    // The box is 1 high and centred at -0.5, so its top lies at height 0, just where the shot is
    // aimed.
    s.addScenery("Ground", "Ground", {0, -0.5f, 30}, {100, 1, 100});
    s.start();
    // The shot lands on the ground 10 units from A. It need not hit an enemy to alert both of
    // them.
    shootAt({-10, 0, 30});
    EXPECT_TRUE(a.move->Is_Alert);
    EXPECT_TRUE(b.move->Is_Alert);
}

// Several enemies alive: a head hit deals 100 (counted as a head shot only up
// to 100 health), a body hit 25.
TEST_F(Shot, WithSeveralEnemiesHeadsAndBodiesTakeTheirDamage) {
    struct Case { float health; bool head; float left; int headShots; };
    // The head hit on 150 health leaves 50 and counts no head shot, because the count depends on
    // the health before the hit.
    for (Case c : {Case{100, true, 0, 1}, Case{150, true, 50, 0}, Case{100, false, 75, 0}}) {
        // Hides the fixture's scene on purpose: each case needs its own, with full health and a
        // full magazine.
        SniperScene s;
        auto& e = s.addEnemy("E", {0, 0, 30}, c.health);
        // A second living enemy keeps the final-shot rule out of play, so the plain damage is what
        // gets measured.
        s.addEnemy("Other", {8, 0, 30}, 100);
        s.start();
        s.aimAt(c.head ? headOf(e) : bodyOf(e));
        s.openScope();
        s.tap();
        EXPECT_EQ(e.health->EnemyHealth, c.left) << c.health << c.head;
        EXPECT_EQ(s.sniper->HeadShot_Count, c.headShots) << c.health << c.head;
        EXPECT_FALSE(s.sniper->finalBulletFired());
        EXPECT_NEAR(s.gm->hitposition.z, 29.85f, 0.01f);  // the front of the part hit
    }
}

// One enemy left: the final shot comes only when the hit can finish it; the
// thresholds are inclusive. Above 100 the hit does its normal damage so the
// total comes down into range.
TEST_F(Shot, TheLastEnemyFallsToTheFinalBulletOnlyWithinTheThresholds) {
    struct Case { float total; bool head; bool finalShot; float left; };
    // Body shots show the edge: a total of 25 gives the final shot, while 26 takes normal damage
    // and leaves 1. In the final-shot cases the health is unchanged, because nothing is subtracted
    // when the trigger is released.
    for (Case c : {Case{100, true, true, 100}, Case{25, false, true, 25}, Case{26, false, false, 1},
                   Case{100, false, false, 75}, Case{150, true, false, 50}, Case{150, false, false, 125}}) {
        SniperScene s;
        auto& e = s.addEnemy("E", {0, 0, 30}, c.total);
        s.start();
        // The rule depends on this total, so it is checked before the shot that the start has
        // summed up the enemy's health.
        ASSERT_EQ(s.gm->Enemy_Total_Health, c.total);
        s.aimAt(c.head ? headOf(e) : bodyOf(e));
        s.openScope();
        s.tap();
        SCOPED_TRACE(testing::Message() << "total " << c.total << (c.head ? " head" : " body"));
        EXPECT_EQ(s.sniper->finalBulletFired(), c.finalShot);
        EXPECT_EQ(e.health->EnemyHealth, c.left);
        EXPECT_EQ(e.health->Is_LastBullet, c.finalShot);
        // The win is only scheduled at this point, while the play area is already hidden and time
        // is slowed to a fifth.
        EXPECT_EQ(s.sniper->isScheduled("Game_Win"), c.finalShot);
        EXPECT_EQ(s.gm->Play_Area_Canvas->activeSelf(), !c.finalShot);
        EXPECT_FLOAT_EQ(s.world.clock().timeScale, c.finalShot ? 0.2f : 1.0f);
    }
}

TEST_F(Shot, TheFinalShotLaunchesTheBulletAtTheHitPartAndHidesTheControls) {
    auto& e = s.addEnemy("E", {0, 0, 30}, 100);
    // The bullet camera beside and behind the bullet, as in the scene.
    s.sniper->Bullet_C->getComponent<Bullet>()->Cam->transform().setLocalPosition({0.9f, 0.5f, -1.1f});
    s.start();
    shootAt(headOf(e));
    EXPECT_EQ(s.sniper->Last_Enemy.get(), &e.head->transform());
    EXPECT_EQ(s.sniper->Hit_Point1.get(), &e.head->transform());
    EXPECT_EQ(s.sniper->HeadShot_Count, 1);
    EXPECT_FALSE(s.gm->Main_Button_Canvas_Button->activeSelf());
    EXPECT_FALSE(s.gm->Aim_Red->activeSelf());
    EXPECT_FALSE(s.gm->Aim_Black->activeSelf());
    EXPECT_FALSE(s.gm->Reload_bar->activeSelf());

    // The shot launches a copy found by name in the scene, not the template held in Bullet_C.
    auto* copy = s.world.scene().find("Bullet");
    ASSERT_NE(copy, nullptr);
    auto* bullet = copy->getComponent<Bullet>();
    EXPECT_EQ(bullet->Last_Enemy_Detect.get(), &e.head->transform());
    EXPECT_EQ(bullet->target(), &e.head->transform());
    EXPECT_TRUE(bullet->flying());
    // Measured from where the copy stands to the head, so the expected distance follows the muzzle
    // and needs no fixed number.
    EXPECT_FLOAT_EQ(bullet->distance, engine::distance(copy->transform().position(), headOf(e)));
    // The flight time assumes 50 units a second: a distance of 30 would take 0.6 s.
    EXPECT_FLOAT_EQ(bullet->T_Time, bullet->distance / 50);
    // The view must switch to the copy's own camera, the one that travels with the bullet in
    // flight.
    EXPECT_EQ(s.sniper->Cam2.get(), bullet->Cam.get());
    EXPECT_TRUE(bullet->Cam->gameObject().activeSelf());
    // Its first frame already shows the bullet, wherever the muzzle pointed.
    engine::Transform& cam = bullet->Cam->transform();
    // A dot product above 0.999 means that the bullet lies within about 2.6 degrees of the middle
    // of the view.
    EXPECT_GT(dot(cam.forward(), (copy->transform().position() - cam.position()).normalized()), 0.999f);
    // The final bullet keeps the magazine from reloading.
    EXPECT_EQ(s.sniper->Bullet, 3);
}

// The head variant leaves the hit sound to the bullet's arrival; the body variant plays it.
TEST_F(Shot, TheFinalShotLogsTheSoundCheckAndOnlyTheBodyVariantSounds) {
    for (bool head : {true, false}) {
        SniperScene s;
        // With 25 health a head hit and a body hit both qualify for the final shot, so the part
        // hit is the only difference between the two runs.
        auto& e = s.addEnemy("E", {0, 0, 30}, 25);
        s.start();
        s.logLines();
        s.takeSounds();
        s.aimAt(head ? headOf(e) : bodyOf(e));
        s.openScope();
        s.tap();
        auto lines = s.logLines();
        EXPECT_TRUE(contains(lines, "0Sound_Check")) << head;
        EXPECT_EQ(contains(lines, "Enemy Damage"), !head);
        auto sounds = s.takeSounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Hit 0"), head ? 0 : 1);
        // Neither variant takes health away at the moment of firing.
        EXPECT_EQ(e.health->EnemyHealth, 25);
    }
}

TEST_F(Shot, EnemyHitSoundsAlternateAndFollowTheSoundSwitch) {
    // 1000 health outlasts all four body hits, so no shot turns into a kill and brings other
    // sounds with it.
    auto& e = s.addEnemy("E", {0, 0, 30}, 1000);
    s.addEnemy("Other", {8, 0, 30}, 100);
    s.start();
    s.takeSounds();
    // These three shots and the later one use exactly the 4 bullets of a full magazine, so no
    // reload gets in between.
    for (int k = 0; k < 3; ++k) shootAt(bodyOf(e));
    std::vector<std::string> hits;
    // Other sounds of a shot are mixed in, so only the names that begin with "Hit " are kept.
    for (auto& name : s.takeSounds())
        if (name.rfind("Hit ", 0) == 0) hits.push_back(name);
    EXPECT_EQ(hits, (std::vector<std::string>{"Hit 0", "Hit 1", "Hit 0"}));

    // A stored 1 means that sound is off. The hit must still do its damage, leaving 900, but
    // neither a sound nor the log line may follow.
    keys::write(s.world, keys::Sound, 1);
    s.logLines();
    shootAt(bodyOf(e));
    EXPECT_EQ(e.health->EnemyHealth, 1000 - 4 * 25);
    // The list must be wholly empty: the switch silences the other sounds of the shot too, not
    // just the hit.
    EXPECT_TRUE(s.takeSounds().empty());
    EXPECT_FALSE(contains(s.logLines(), "Enemy Damage"));
}

TEST_F(Shot, TheMagazineEmptiesThenReloadsToFourAfterTwoSeconds) {
    // Set before start, and start leaves it alone: the first shot brings the count to 2, not to 3.
    s.sniper->Bullet = 3;
    // A wide wall gives every shot something to hit, so the magazine is the only thing that
    // changes between them.
    s.addScenery("Wall", "Building", {0, 2, 40}, {50, 50, 1});
    s.start();
    for (int left : {2, 1}) {
        shootAt({0, 2, 40});
        EXPECT_EQ(s.sniper->Bullet, left);
        EXPECT_FALSE(s.sniper->Is_Reload);
    }
    shootAt({0, 2, 40});
    EXPECT_EQ(s.sniper->Bullet, 0);
    EXPECT_TRUE(s.sniper->Is_Reload);
    EXPECT_TRUE(s.gm->Reload_bar->activeSelf());
    // The fire controls and the aim mark are hidden for as long as the reload lasts.
    EXPECT_FALSE(s.gm->Main_Button_Canvas_Button->activeSelf());
    EXPECT_FALSE(s.gm->Aim_Black->activeSelf());
    // The reload is still running at 1.9 s and finished at 2.1 s, which brackets the 2 seconds
    // without relying on the exact frame.
    s.advance(1.9f);
    EXPECT_TRUE(s.sniper->Is_Reload);
    s.advance(0.2f);
    EXPECT_FALSE(s.sniper->Is_Reload);
    EXPECT_EQ(s.sniper->Bullet, 4);
    EXPECT_EQ(s.sniper->Bullet_Count->text, "4");
    // The bar goes back to zero when it is hidden, so the next reload starts from empty.
    EXPECT_EQ(s.gm->Reload_Slider->value(), 0);
    EXPECT_FALSE(s.gm->Reload_bar->activeSelf());
    EXPECT_TRUE(s.gm->Main_Button_Canvas_Button->activeSelf());
    EXPECT_TRUE(s.gm->Aim_Black->activeSelf());
}

TEST_F(Shot, SceneryHitsPlayTheirImpactAtTheHitPoint) {
    struct Case { const char* tag; const char* effect; };
    for (Case c : {Case{"Ground", "GroundParticle"}, Case{"Building", "GroundParticle"}, Case{"Car", "CarParticle"}}) {
        SniperScene s;
        // The thing is 1 deep and centred at z 40, so its front face, where the impact must
        // appear, is at 39.5.
        s.addScenery("Thing", c.tag, {0, 2, 40}, {10, 10, 1});
        s.start();
        s.aimAt({0, 2, 40});
        s.openScope();
        s.tap();
        auto& effect = *s.object(c.effect).getComponent<engine::ParticleEffect>();
        EXPECT_TRUE(effect.isPlaying()) << c.tag;
        EXPECT_EQ(effect.transform().position(), Vec3(0, 2, 39.5f)) << c.tag;
        // The other effect must stay silent, so a shot that played both would fail here.
        EXPECT_EQ(s.object(c.effect == std::string("CarParticle") ? "GroundParticle" : "CarParticle")
                      .getComponent<engine::ParticleEffect>()->isPlaying(), false) << c.tag;
    }
}

TEST_F(Shot, AnExplosiveBoxBlastsAndIsRemoved) {
    auto& box = s.addScenery("Box", "TNT_Bomb_Box", {0, 2, 40}, {2, 2, 2});
    box.addComponent<Blast_Effect>();
    s.start();
    s.logLines();
    shootAt({0, 2, 40});
    EXPECT_FALSE(box.activeSelf());
    EXPECT_TRUE(s.sniper->BombBlast_Particle->isPlaying());
    // The box is 2 deep around z 40, so the ray meets it at 39. The blast appears at that hit
    // point, not at the centre of the box.
    EXPECT_EQ(s.sniper->BombBlast_Particle->transform().position(), Vec3(0, 2, 39));
    EXPECT_TRUE(contains(s.logLines(), "TNT sound"));
    EXPECT_TRUE(s.gm->TNT_Blast_Sound->isPlaying());
}

TEST_F(Shot, AimMarksFollowTheTargetWhileTheScopeIsClosed) {
    auto& e = s.addEnemy("E", {0, 0, 30}, 100);
    // Gives the second aim point a surface to meet. Without it that ray would reach the sky, which
    // doesn't change the marks.
    s.addScenery("Ground", "Ground", {0, -0.5f, 30}, {100, 1, 100});
    s.start();
    s.aimAt(headOf(e));
    // The marks are updated by the frame, not by the aiming itself, so each change of aim needs a
    // step before it is checked.
    s.step();
    EXPECT_TRUE(s.gm->Aim_Red->activeSelf());
    EXPECT_FALSE(s.gm->Aim_Black->activeSelf());
    s.aimAt({-10, 0, 30});
    s.step();
    EXPECT_FALSE(s.gm->Aim_Red->activeSelf());
    EXPECT_TRUE(s.gm->Aim_Black->activeSelf());
    s.aimAt({0, 50, 30});  // the sky leaves the marks as they are
    s.step();
    EXPECT_TRUE(s.gm->Aim_Black->activeSelf());
}

TEST_F(Shot, ZoomClosesOnTheTargetFieldOfViewWithoutOvershoot) {
    s.start();
    auto& cam = *s.sniper->Zoom_Cam;
    cam.fieldOfView = 60;
    // The finger stays down with no release, which keeps the zoom going without firing a shot.
    s.input.touchDown(0, {10, 10});
    s.step();
    EXPECT_TRUE(s.sniper->isZoomed);
    // One frame covers a tenth of the way from 60 to 20, which gives 56.
    EXPECT_FLOAT_EQ(cam.fieldOfView, 60 + (20 - 60) * 0.1f);
    // A huge factor would carry the view far past its target in one frame, so the step must be
    // limited to land exactly on 20.
    s.sniper->smooth = 1000;
    s.step();
    EXPECT_FLOAT_EQ(cam.fieldOfView, 20);
}

}  // namespace

// The final bullet's flight and impact, the free-flight launcher, and the
// explosive box's blast.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/services/ads.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mob.h"
#include "game/effects/bullet_cam_director.h"
#include "game/sniper/blast_effect.h"
#include "game/sniper/bullet.h"
#include "game/sniper/bullet_fire.h"
#include "finale_scene.h"

using engine::GameObject;
using engine::Vec3;
using finale::WinScene;

namespace {

// Matches a whole line, not a part of one, so "Body" is not found inside a longer message.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

Bullet& launchedBullet(WinScene& s) {
    GameObject* copy = s.world.scene().findIncludingInactive("Bullet");
    // The template bears the same name as its copies, so isLive() must confirm that a copy in the
    // scene was found. It throws because a function returning a reference cannot use ASSERT, and
    // an exception also fails the test.
    if (!copy || !copy->isLive()) throw std::runtime_error("no bullet was launched");
    return *copy->getComponent<Bullet>();
}

// Steps until the launched bullet has struck (switched itself off).
void flyUntilImpact(WinScene& s, Bullet& bullet, int maxFrames = 2000) {
    // The frame limit ends the loop quietly if nothing is struck, so callers must check afterwards
    // that the bullet really is switched off or that its damage was done.
    for (int frame = 0; frame < maxFrames && bullet.gameObject().activeSelf(); ++frame) s.step();
}

TEST(FinalBullet, FliesWithItsCameraAndWatchesTheSecondHalfFromAFixedPoint) {
    WinScene s;
    s.start();
    // A bare object without a collider: the bullet can reach it without striking anything, which
    // lets the flight be followed to its very end.
    GameObject& target = s.world.scene().createObject("Target");
    target.transform().setPosition({0, 0, 100});
    GameObject& copy = s.world.scene().spawn(*s.sniper->Bullet_C, Vec3::zero(), engine::Quat::identity());
    auto& bullet = *copy.getComponent<Bullet>();
    bullet.Last_Enemy_Detect = &target.transform();
    bullet.Get_Speed(100, 50, target.transform());
    // The flight time is distance over speed, 100 / 50 = 2 s.
    EXPECT_FLOAT_EQ(bullet.T_Time, 2);
    engine::Transform& cam = bullet.Cam->transform();
    cam.setLocalPosition({0.3f, 0.15f, -0.8f});  // behind and beside the bullet, as in the scene

    // Negative means that the camera is still attached. It then holds the distance left when the
    // camera was let go.
    float detachedAt = -1;
    Vec3 lastCamPosition;
    for (int frame = 0; frame < 60 && detachedAt < 0; ++frame) {
        s.step();
        float left = engine::distance(copy.transform().position(), target.transform().position());
        if (cam.parent()) {
            // Half of the 100 is 50. The limit is 49 to leave room for the frame in which the
            // halfway point is crossed.
            EXPECT_GE(left, 49) << "the camera rides until the second half";
            EXPECT_GT(dot(cam.forward(), (copy.transform().position() - cam.position()).normalized()), 0.999f);
        } else {
            detachedAt = left;
            lastCamPosition = cam.position();
        }
    }
    EXPECT_NEAR(detachedAt, 49, 1.01f) << "it detaches once less than half the flight is left";
    s.step(10);
    EXPECT_EQ(cam.position(), lastCamPosition);
    // Once detached, the camera keeps its place and turns to the target, no longer to the bullet.
    EXPECT_GT(dot(cam.forward(), (target.transform().position() - cam.position()).normalized()), 0.999f);
    // The bullet started at z = 0, so at detachment it was at 100 - detachedAt. Ten more frames at
    // a constant 50 per second give the rest.
    EXPECT_NEAR(copy.transform().position().z, 100 - detachedAt + 10 * 50 * fixture::kFrame, 1e-3f);

    // Far faster than a frame's step: it lands on the target and stays there.
    bullet.Get_Speed(1, 5000, target.transform());
    s.step();
    EXPECT_EQ(copy.transform().position(), target.transform().position());
    s.step(3);
    EXPECT_EQ(copy.transform().position(), target.transform().position());
}

// The final shot at the last enemy: the bullet flies in slow motion and its
// impact kills the enemy into a ragdoll, restores time and leaves the count
// of living enemies to the win sequence.
TEST(FinalBullet, StrikesTheLastEnemyIntoARagdollAndRestoresTime) {
    struct Case {
        const char* part;
        float health;
    };
    for (const Case& c : {Case{"Head", 100}, Case{"Body", 25}}) {
        SCOPED_TRACE(c.part);
        WinScene s;
        auto& e = s.addStrikableEnemy("E", {0, 0, 30}, c.health);
        s.start();
        GameObject& part = std::string(c.part) == "Head" ? *e.head : *e.body;
        // Remembered before the shot, because the ragdoll moves the part away from where it was
        // struck.
        Vec3 partAt = part.transform().position();
        s.aimAt(partAt);
        s.openScope();
        s.tap();
        Bullet& bullet = launchedBullet(s);
        ASSERT_FLOAT_EQ(s.world.clock().timeScale, 0.2f);
        // Empties the sounds and log lines of the launch, so that what is found below belongs to
        // the flight and the impact.
        s.takeSounds();
        s.logLines();
        flyUntilImpact(s, bullet);

        ASSERT_FALSE(bullet.gameObject().activeSelf());
        EXPECT_FALSE(bullet.flying());
        EXPECT_FLOAT_EQ(s.world.clock().timeScale, 1);
        EXPECT_EQ(e.health->EnemyHealth, 0);
        // The summed health drops to 0 while Total_Enemy stays at 1. The two are kept apart here,
        // because the win sequence does the counting.
        EXPECT_EQ(s.gm->Enemy_Total_Health, 0);
        EXPECT_EQ(s.gm->Total_Enemy, 1) << "not counted as a kill";
        // With the animator off and the constraints below released, physics and not the animation
        // moves the body parts.
        EXPECT_FALSE(e.move->animator->enabled());
        EXPECT_FALSE(e.health->Enemy_Health_Bar->activeSelf());
        EXPECT_EQ(e.head->getComponent<engine::Rigidbody>()->constraints, engine::RigidbodyConstraints::None);
        EXPECT_EQ(e.body->getComponent<engine::Rigidbody>()->constraints, engine::RigidbodyConstraints::None);
        Vec3 blood = s.gm->Blood_Scale_Particle->transform().position();
        EXPECT_NEAR(blood.x, partAt.x, 0.05f);
        // The blood is placed at a fixed offset from the struck part, 3.3 lower and 4 further
        // along z, so a part at z = 30 puts it at z = 34.
        EXPECT_NEAR(blood.y, partAt.y - 3.3f, 0.05f);
        EXPECT_NEAR(blood.z, partAt.z + 4, 0.05f);
        EXPECT_TRUE(s.gm->Blood_Scale_Particle->isPlaying());
        auto plays = s.world.system<engine::AudioSystem>().takePlays();
        EXPECT_TRUE(std::any_of(plays.begin(), plays.end(),
                                [](const engine::AudioPlay& p) { return p.source.ends_with("Enemy_Damage_Sound"); }));
        auto lines = s.logLines();
        EXPECT_TRUE(contains(lines, c.part));
        // Compares two booleans: the line naming the transform must appear for the body and must
        // be absent for the head.
        EXPECT_EQ(contains(lines, "E " + std::string(c.part) + " (Transform)"), std::string(c.part) == "Body");
        // The bullet's camera keeps watching from where it stopped.
        EXPECT_EQ(bullet.Cam->transform().parent(), nullptr);
        EXPECT_TRUE(bullet.Cam->gameObject().activeInTree());

        // The push throws the struck part along the bullet's way, now that it is free.
        Vec3 way = bullet.transform().forward();
        s.step(5);
        // Projecting the movement on the bullet's direction counts just the travel along it, so
        // falling or sliding sideways cannot satisfy the check.
        EXPECT_GT(dot(part.transform().position() - partAt, way), 0.5f);
    }
}

// The player watches the flight through the director's own camera: riding
// behind the bullet, then swinging out, without a cut, to stand beside the
// target, where it stays once the bullet has struck.
TEST(FinalBullet, TheViewRidesBehindTheBulletThenStandsBesideTheTarget) {
    WinScene s;
    auto& e = s.addStrikableEnemy("E", {0, 0, 60}, 100);
    GameObject& director = s.world.scene().createObject("Director");
    auto& films = director.addComponent<Bullet_Cam_Director>();
    GameObject& view = s.world.scene().createObject("View", &director);
    // Switched off at first, so that the view being active after the tap shows that the launch
    // turned it on.
    view.setActive(false);
    films.View = &view.addComponent<engine::Camera>();
    films.Sniper = s.sniper;
    s.start();
    Vec3 head = e.head->transform().position();
    s.aimAt(head);
    s.openScope();
    s.tap();
    Bullet& bullet = launchedBullet(s);
    ASSERT_TRUE(view.activeSelf());
    engine::Transform& eye = view.transform();
    const Vec3 path = (head - bullet.transform().position()).normalized();

    // A point behind the camera can still project into the picture, so depth is tested first. The
    // 5 percent margin then keeps the point clear of the edges.
    auto inView = [&](Vec3 point) {
        Vec3 v = films.View->worldToViewportPoint(point);
        return v.z > 0 && v.x > 0.05f && v.x < 0.95f && v.y > 0.05f && v.y < 0.95f;
    };
    EXPECT_TRUE(inView(bullet.transform().position()));
    EXPECT_GT(dot(bullet.transform().position() - eye.position(), path), 0.3f) << "behind the bullet";

    float sharpestTurn = 0;
    engine::Quat last = eye.rotation();
    for (int frame = 0; frame < 2000 && bullet.gameObject().activeSelf(); ++frame) {
        s.step();
        // Compares the viewing direction with that of the frame before, leaving roll out. A cut
        // would show up as one large angle, while a swing is spread over many small ones.
        sharpestTurn = std::max(sharpestTurn, engine::angle(last * Vec3::forward(), eye.forward()));
        last = eye.rotation();
        // The bullet switches itself off in the step that strikes, so it is asked again after
        // stepping and not looked for in that last frame.
        if (bullet.gameObject().activeSelf()) {
            EXPECT_TRUE(inView(bullet.transform().position())) << "frame " << frame;
        }
    }
    ASSERT_FALSE(bullet.flying());
    EXPECT_LT(sharpestTurn, 10) << "degrees in one frame: a cut, not a swing";

    s.step(100);
    EXPECT_LT(engine::distance(eye.position(), head), 7.0f);
    // The dot product finds the point on the bullet's line nearest to the eye, and the distance to
    // it is the sideways offset. An eye 3 back and 2 to the side of the head gives 2, which
    // passes, while one straight behind gives 0.
    EXPECT_GT(engine::distance(eye.position(), head + path * dot(eye.position() - head, path)), 1.5f)
        << "beside the line the bullet came along";
    EXPECT_TRUE(inView(head));
    EXPECT_NEAR(films.View->worldToViewportPoint(head).x, 0.5f, 0.02f);
    EXPECT_TRUE(view.activeSelf());
    EXPECT_FLOAT_EQ(s.world.clock().fastForward, 1) << "no tap, no hurry";
}

TEST(FinalBullet, PassesThroughOtherCollidersOnItsWay) {
    WinScene s;
    auto& e = s.addStrikableEnemy("E", {0, 0, 30}, 100);
    s.start();
    s.aimAt(e.head->transform().position());
    s.openScope();
    s.tap();
    Bullet& bullet = launchedBullet(s);
    // Placed after the tap, since a car already standing there would have been in the way of the
    // aimed shot. It sits one unit in front of the bullet.
    GameObject& car = s.addScenery("Car", "Car", bullet.transform().position() + Vec3{0, 0, 1}, {1, 1, 1});
    // Without gravity the car stays at the bullet's height instead of dropping out of its path.
    car.addComponent<engine::Rigidbody>().useGravity = false;
    s.logLines();
    s.step(20);
    EXPECT_TRUE(bullet.flying());
    // The log line proves that the bullet did meet the car, so still flying means that it went
    // through and did not miss.
    EXPECT_TRUE(contains(s.logLines(), "Car"));
    flyUntilImpact(s, bullet);
    EXPECT_EQ(e.health->EnemyHealth, 0);
}

TEST(BulletFire, SendsABulletAtWhatItsRayHitsByVelocity) {
    WinScene s;
    s.start();
    GameObject& bulletTemplate = s.world.scene().createTemplate("Free_Bullet");
    auto& b = bulletTemplate.addComponent<Bullet>();
    GameObject& cam = s.world.scene().createTemplate("Free_Bullet_Camera", &bulletTemplate);
    // Off in the template, so that finding it on after the shot shows that firing switched it on.
    cam.setActive(false);
    b.Cam = &cam.addComponent<engine::Camera>();
    b.Rotet_Object = &s.world.scene().createTemplate("Free_Bullet_Model", &bulletTemplate);
    bulletTemplate.addComponent<engine::SphereCollider>().radius = 0.05f;
    bulletTemplate.addComponent<engine::Rigidbody>().useGravity = false;

    GameObject& launcher = s.world.scene().createObject("Launcher");
    launcher.transform().setPosition({0, 1, 0});
    auto& fire = launcher.addComponent<Bullet_Fire>();
    fire.Bullet = &bulletTemplate;
    fire.Spwne_Pos = &launcher.transform();
    fire.Speed = 30;
    fire.Target = &s.world.scene().createObject("Aim_Marker").transform();

    // When the ray meets nothing, no bullet is made and time is not slowed.
    fire.Fire_Gun();  // nothing ahead
    EXPECT_EQ(fire.lastBullet(), nullptr);
    EXPECT_FLOAT_EQ(s.world.clock().timeScale, 1);

    s.addScenery("Wall", "Building", {0, 1, 20}, {4, 4, 1});
    fire.Fire_Gun();
    ASSERT_NE(fire.lastBullet(), nullptr);
    // The wall is centred at z = 20 and is 1 deep, so its near face, where the ray lands, is at
    // 19.5. The marker is moved there.
    EXPECT_NEAR(fire.Target->position().z, 19.5f, 1e-3f);
    EXPECT_EQ(fire.Hit_point1, fire.Target->position());
    EXPECT_TRUE(fire.lastBullet()->getComponent<Bullet>()->Cam->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(s.world.clock().timeScale, 0.2f);
    auto& body = *fire.lastBullet()->getComponent<engine::Rigidbody>();
    // The launcher and the hit point are both at height 1, so the whole speed of 30 goes along z
    // and none along y.
    EXPECT_NEAR(body.velocity().z, 30, 1e-3f);
    EXPECT_NEAR(body.velocity().y, 0, 1e-3f);

    // No aim point at all: a push along the muzzle instead.
    fire.FireLastBullet(Vec3::zero());
    // The velocity set by Fire_Gun could be read at once, but the push is given ten steps to act
    // before its result is read.
    s.step(10);
    EXPECT_GT(fire.lastBullet()->getComponent<engine::Rigidbody>()->velocity().z, 0);
}

struct Blast : ::testing::Test {
    WinScene s;
    // Null until placeBox() has run, and shootBox() dereferences it, so a test must place the box
    // before it shoots.
    Blast_Effect* box = nullptr;

    // A box on the ground among the enemies, reached by the shot.
    void placeBox(Vec3 at, float force = 2000) {
        GameObject& o = s.addScenery("TNT", "TNT_Bomb_Box", at, {1, 1, 1});
        box = &o.addComponent<Blast_Effect>();
        box->force = force;
        box->hitlayer = engine::kAllLayers;
    }
    // The enemy's health sits on its root, so the root carries the collider the blast finds.
    fixture::EnemyParts& enemyNearBox(const std::string& name, Vec3 feet, float health) {
        auto& e = s.addStrikableEnemy(name, feet, health);
        auto& reach = e.root->addComponent<engine::BoxCollider>();
        // Two units high and centred at 1, the box reaches from the feet to a height of 2.
        reach.size = {0.6f, 2, 0.6f};
        reach.center = {0, 1, 0};
        // A trigger can be found by the blast without physically blocking the body parts inside
        // it, and the kinematic body keeps the root from being thrown.
        reach.isTrigger = true;
        auto& body = e.root->addComponent<engine::Rigidbody>();
        body.isKinematic = true;
        return e;
    }
    void shootBox() {
        s.aimAt(box->transform().position());
        s.openScope();
        s.tap();
    }
};

TEST_F(Blast, BringingTheEnemyTotalToZeroStartsTheWinSequence) {
    auto& e = enemyNearBox("E", {3, 0, 30}, 100);
    // The box is 1 high, so a centre at 0.5 stands it on the ground. The enemy is 3 away, within
    // reach of the blast.
    placeBox({0, 0.5f, 30});
    s.start();
    s.logLines();
    shootBox();
    EXPECT_FALSE(box->gameObject().activeSelf());
    EXPECT_LE(e.health->EnemyHealth, 0);
    EXPECT_EQ(s.gm->Enemy_Total_Health, 0);
    EXPECT_TRUE(contains(s.logLines(), "Blast"));
    EXPECT_FALSE(s.gm->Play_Area_Canvas->activeSelf());
    EXPECT_FALSE(s.gm->Main_Button_Canvas_Button->activeSelf());
    EXPECT_FALSE(s.gm->Aim_Black->activeSelf());
    EXPECT_FALSE(s.gm->Reload_bar->activeSelf());
    // The win is scheduled and not run on the spot, so the screens are checked after time has been
    // advanced below.
    EXPECT_TRUE(s.sniper->isScheduled("Game_Win"));
    s.advance(1.0f);
    EXPECT_NEAR(s.markerX(), -288, 1e-3f);
    // This makes 3.1 s since the shot, by when the win screen must be showing.
    s.advance(2.1f);
    EXPECT_TRUE(s.gm->Win_Screen->activeSelf());
}

TEST_F(Blast, AnEnemyItDoesNotFinishTakesOneHundredAndNoWinStarts) {
    auto& near = enemyNearBox("Near", {3, 0, 30}, 150);
    auto& far = enemyNearBox("Far", {30, 0, 30}, 100);
    placeBox({0, 0.5f, 30});
    s.start();
    shootBox();
    EXPECT_EQ(near.health->EnemyHealth, 50);
    EXPECT_EQ(far.health->EnemyHealth, 100);
    // Near falls from 150 to 50 and Far, 30 away, keeps its 100. The total goes from 250 to 150,
    // and as that is above zero no win is scheduled.
    EXPECT_EQ(s.gm->Enemy_Total_Health, 150);
    EXPECT_FALSE(s.sniper->isScheduled("Game_Win"));
    EXPECT_TRUE(s.gm->Play_Area_Canvas->activeSelf());
}

TEST_F(Blast, ThrowsSceneryWithoutABodyByGivingItOne) {
    placeBox({0, 0.5f, 30});
    GameObject& crate = s.addScenery("Crate", "Untagged", {2, 0.5f, 30}, {0.5f, 0.5f, 0.5f});
    GameObject& outside = s.addScenery("Far_Crate", "Untagged", {20, 0.5f, 30}, {0.5f, 0.5f, 0.5f});
    s.start();
    shootBox();
    // The crate was made without a body, so finding one shows that the blast added it. The crate
    // 20 away must not get one.
    ASSERT_NE(crate.getComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(outside.getComponent<engine::Rigidbody>(), nullptr);
    s.step(5);
    EXPECT_GT(crate.transform().position().x, 2.2f) << "thrown away from the box";
}

// Each enemy the blast damages once the total is down to zero starts the
// sequence again; the bar still swings once, so watching the ad stops it.
TEST_F(Blast, WinningTwiceInOneBlastLeavesOneSwingForTheWatchAdControl) {
    s.world.system<engine::Ads>().useSimulated(engine::ads::SimulatedAdNetwork::Mode::Manual);
    s.world.scene().createObject("Ad_Mob").addComponent<Ad_Mob>();
    enemyNearBox("A", {3, 0, 30}, 50);
    // Each enemy has 50, so the total is 100. The blast takes 100 for the first one it finds,
    // which already brings the total to zero, and the second then starts the win again. That is
    // why "Blast" is logged twice.
    enemyNearBox("B", {-3, 0, 30}, 50);
    placeBox({0, 0.5f, 30});
    s.start();
    s.logLines();
    shootBox();
    auto lines = s.logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Blast"), 2);
    // Longer than the 3.1 s after which the win screen is known to be up.
    s.advance(3.5f);
    ASSERT_TRUE(s.gm->Win_Screen->activeSelf());
    s.sniper->Watch_Ad();
    // Read now and again a second later: a second swing left running would move the marker or
    // change the multiplier in between.
    float stopped = s.markerX();
    int multiplier = s.sniper->Spin_Count;
    s.advance(1.0f);
    EXPECT_EQ(s.markerX(), stopped);
    EXPECT_EQ(s.sniper->Spin_Count, multiplier);
}

}  // namespace

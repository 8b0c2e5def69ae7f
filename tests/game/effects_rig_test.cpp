// The projectile test rig: the shooter's timing, aim, push and owner, the
// three on-screen panels, the gliding camera and the lifetime components.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/screen.h"
#include "engine/ui/debug_gui_recorder.h"
#include "engine/ui/debug_gui_system.h"
#include "game/effects/camera_script.h"
#include "game/effects/decal_destroyer.h"
#include "game/effects/destroy_after.h"
#include "game/effects/gui_camera_script.h"
#include "game/effects/gui_hp_particle_script.h"
#include "game/effects/gui_projectile_settings_script.h"
#include "game/effects/projectile_shooter_script.h"
#include "support/effects_scene.h"

using effects_test::EffectsScene;
using effects_test::kTick;
using engine::GameObject;
using engine::GuiWidget;
using engine::GuiWidgetKind;
using engine::Rect;
using engine::Vec3;
using Mode = PlayerCollisionScript::EnumChangeHPType;

namespace {

// The tolerance is looser than for the numbers, since most vectors here come out of physics or
// gradual movement.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The rig scene with a shooter ("Gun" with its muzzle "Beryl") aiming at the target.
struct RigScene : EffectsScene {
    // The objects belong to the scene; these pointers are plain shortcuts and hold only while the
    // scene keeps them.
    GameObject* gun;
    ProjectileShooterScript* shooter;
    engine::GuiRecorder* gui;

    explicit RigScene(GameObject* parent = nullptr) {
        auto& scene = world.scene();
        gun = &scene.createObject("Gun", parent);
        scene.createObject("Beryl", gun).transform().setLocalPosition({0, 0, 1});
        shooter = &gun->addComponent<ProjectileShooterScript>();
        shooter->Target.reset(target);
        shooter->Projectile.reset(projectileTemplate);
        // At 1000 seconds between shots the gun stays silent in tests that are about panels, the
        // camera or lifetimes.
        shooter->Rate = 1000;  // tests that shoot set their own rate
        gui = world.system<engine::GuiSystem>().recorder();
    }
    // Finds live shots by their script. The template isn't among them: two shots give a list of
    // two.
    std::vector<GameObject*> shots() {
        std::vector<GameObject*> out;
        for (auto* p : world.scene().findObjectsOfType<ProjectileScript>()) out.push_back(&p->gameObject());
        return out;
    }
    // Draws the panels once and returns the recorder's own list. widget() searches that same list,
    // so a pass has to come before any lookup.
    const std::vector<GuiWidget>& pass() {
        world.system<engine::GuiSystem>().runPass(world);
        return gui->widgets();
    }
    // Only records the click at the button's centre; the panel reacts when the next pass draws it.
    void click(const GuiWidget& button) { gui->clickAt(button.rect.center()); }
    // The index nth counts from 0 among widgets with the same text, and goes down only on a match.
    // A missing text throws, so the test fails with the name in the message instead of using a bad
    // reference.
    const GuiWidget& widget(const std::string& text, int nth = 0) {
        for (auto& w : gui->widgets())
            if (w.text == text && nth-- == 0) return w;
        throw std::runtime_error("no widget " + text);
    }
};

}  // namespace

// A rate of 0.05 s is 2.5 ticks, so the shot waits for tick 3. The wait then starts again from
// zero: the next shot comes on tick 6, where carrying the extra 0.01 s over would give tick 5.
// Likewise 0.25 s is 12.5 ticks and gives 13 and 26, while 0.04 s fits exactly two.
TEST(ProjectileShooter, FiresOnTheFirstPhysicsTickNotShorterThanItsRate) {
    struct Case {
        float rate;
        float frame;  // real seconds per frame: physics ticks stay 0.02 s apart whatever the frame
        std::vector<int> shotTicks;
    } cases[] = {
        {0.05f, kTick, {3, 6, 9}},
        {0.25f, kTick, {13, 26}},
        {0.04f, kTick, {2, 4, 6, 8}},
        {0.05f, 1.0f / 60, {3, 6, 9}},
    };
    for (const Case& c : cases) {
        RigScene s;
        s.shooter->Rate = c.rate;
        // Shots stay where they leave and pass through each other.
        s.projectileTemplate->getComponent<engine::Rigidbody>()->isKinematic = true;
        s.projectileTemplate->getComponent<engine::SphereCollider>()->isTrigger = true;
        std::vector<int> fired;
        size_t seen = 0;
        int tick = 0;  // physics ticks since the game started
        while (tick < c.shotTicks.back()) {
            s.world.step(c.frame);
            // The tick is taken from the physics clock, because a frame of 1/60 s is shorter than
            // a tick and may run none. Rounding removes the small error in the summed time.
            tick = int(std::lround(s.world.clock().fixedTime / kTick));
            // A shot shows up as growth in the number of live shots, which works only while none
            // of them disappears.
            if (s.shots().size() > seen) fired.push_back(tick), seen = s.shots().size();
        }
        EXPECT_EQ(fired, c.shotTicks) << "rate " << c.rate << ", frame " << c.frame;
    }
}

TEST(ProjectileShooter, ShotLeavesWithThePreviousTicksAimAndItsForwardPush) {
    RigScene s;
    s.target->transform().setPosition({10, 0, 0});  // to the right; the gun starts facing +z
    s.shooter->ProjectileForce = 50;
    s.shooter->Scatter = 0;
    // One shot per tick, so two ticks are enough to see the aim before and after the turn.
    s.shooter->Rate = kTick;
    s.step();     // level start
    s.step();     // tick 1: first shot along +z, then the gun turns to the target
    s.step();     // tick 2: second shot along +x
    auto shots = s.shots();
    ASSERT_EQ(shots.size(), 2u);
    // The push acts for one tick: 50 * 0.02 = 1 unit per second. The first shot still goes along
    // +z although the target is to the right, because the gun fires before it turns.
    expectNear(shots[0]->getComponent<engine::Rigidbody>()->velocity(), {0, 0, 50 * kTick});
    expectNear(shots[1]->getComponent<engine::Rigidbody>()->velocity(), {50 * kTick, 0, 0});
    expectNear(s.gun->transform().forward(), {1, 0, 0});
}

TEST(ProjectileShooter, OwnerIsTheParentOrTheShooterItself) {
    for (bool underParent : {false, true}) {
        RigScene s;
        GameObject* rig = nullptr;
        if (underParent) {
            rig = &s.world.scene().createObject("Rig");
            // The parent is changed after the shooter was added but before the first step, so the
            // owner has to be found later than construction.
            s.gun->transform().setParent(&rig->transform());
        }
        s.shooter->Rate = kTick;
        // One step for the level start and one tick for the first shot.
        s.step(2);
        ASSERT_FALSE(s.shots().empty());
        EXPECT_EQ(s.shots()[0]->getComponent<ProjectileScript>()->Owner.get(), underParent ? rig : s.gun);
    }
}

TEST(ProjectileShooter, ShotsReachTheTargetAndRaiseNumbers) {
    RigScene s;
    // A push of 1000 gives 1000 * 0.02 = 20 units per second, or 0.4 per tick.
    s.shooter->ProjectileForce = 1000;
    s.shooter->Scatter = 0;
    s.shooter->Rate = 0.25f;
    s.step(80);
    // The bounds are loose on purpose: shots leave every 13 ticks, and later ones are still in
    // flight when the 80 steps end.
    EXPECT_GE(s.numbers().size(), 2u);
    EXPECT_LE(s.hp->HP, -2);
    EXPECT_FALSE(s.named("Explosion").empty());
    for (GameObject* n : s.numbers()) EXPECT_EQ(EffectsScene::label(*n).text, "-1");
}

TEST(ProjectilePanel, DefaultsReachTheTemplateAndTheShooterOnTheFirstPass) {
    RigScene s;
    auto& panel = s.world.scene().createObject("Panel").addComponent<GUIProjectileSettingsScript>();
    panel.Projectile.reset(s.projectileTemplate);
    panel.ProjectileShooter.reset(s.gun);
    // A value the panel would not choose, so finding -1 afterwards proves that drawing a pass
    // writes the panel's own default into the template. The shooter's 1000 becomes 0.25 in the
    // same way.
    s.projectileTemplate->getComponent<ProjectileScript>()->Damage = 99;
    s.step();
    const auto& w = s.pass();
    const float W = float(s.world.system<engine::Screen>().width);
    // Stops the test here if the count is off, since the checks below index into the list.
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[0].rect, Rect(W - 150, 90, 140, 140));
    EXPECT_EQ(w[1].text, "Projectile Settings");
    EXPECT_EQ(w[2].text, "Rate of Fire");
    EXPECT_EQ(w[3].rect, Rect(W - 130, 160, 100, 25));
    // The slider runs backwards, from 0.75 s on the left to 0.05 s on the right, so moving right
    // fires faster.
    EXPECT_EQ(w[3].leftValue, 0.75f);
    EXPECT_EQ(w[3].rightValue, 0.05f);
    EXPECT_EQ(w[4].text, "Damage | Heal");
    EXPECT_EQ(w[5].rect, Rect(W - 130, 200, 100, 25));
    EXPECT_FLOAT_EQ(s.projectileTemplate->getComponent<ProjectileScript>()->Damage, -1);
    EXPECT_FLOAT_EQ(s.shooter->Rate, 0.25f);
}

// Halves go to the even neighbour: 0.5 becomes 0 and -2.5 becomes -2, where rounding away from
// zero would give 1 and -3. The panel keeps the unrounded value, and only the template gets the
// whole number.
TEST(ProjectilePanel, DamageIsRoundedToTheNearestWholeWithHalvesToEven) {
    RigScene s;
    auto& panel = s.world.scene().createObject("Panel").addComponent<GUIProjectileSettingsScript>();
    panel.Projectile.reset(s.projectileTemplate);
    panel.ProjectileShooter.reset(s.gun);
    s.step();
    s.pass();
    // Only the first entry spells out std::pair; the list takes its element type from it, so it
    // can't be dropped.
    for (auto [slid, written] : {std::pair{0.5f, 0.0f}, {1.5f, 2.0f}, {-2.5f, -2.0f}, {7.4f, 7.0f}, {-3.5f, -4.0f}}) {
        // Widgets are addressed by drawing order: 5 is the damage slider and 3 the rate slider.
        // Adding a widget before them shifts these numbers.
        ASSERT_TRUE(s.gui->slide(5, slid));
        s.pass();
        EXPECT_FLOAT_EQ(panel.Damage, slid);
        EXPECT_FLOAT_EQ(s.projectileTemplate->getComponent<ProjectileScript>()->Damage, written) << slid;
    }
    // The rate is passed on as it is, without rounding.
    ASSERT_TRUE(s.gui->slide(3, 0.05f));
    s.pass();
    EXPECT_FLOAT_EQ(s.shooter->Rate, 0.05f);
}

TEST(NumberPanel, LevelStartColourAndModeCycleFromTheNextPass) {
    RigScene s;
    auto& panel = s.world.scene().createObject("Panel").addComponent<GUIHPParticleScript>();
    panel.HPP.reset(s.numberTemplate);
    panel.Player.reset(s.target);
    panel.CR = panel.CG = panel.CB = 0.7f;  // the scene's colour gives way at level start
    // The odd alpha of 0.3 is a marker: the panel has three colour values and must leave the
    // fourth as it finds it.
    s.hits->CustomColor = {0, 0, 0, 0.3f};
    s.step();
    EXPECT_EQ(engine::Color(panel.CR, panel.CG, panel.CB), engine::Color(0.25f, 1, 0));

    s.pass();
    EXPECT_EQ(s.hits->ChangeHPType, Mode::Normal);
    EXPECT_FLOAT_EQ(s.numberTemplate->getComponent<HPParticleScript>()->FadeSpeed, 2.5f);
    EXPECT_EQ(s.widget("Default Color & Force").rect, Rect(20, 120, 200, 25));

    // Going back from mode 0 wraps to the last mode, 3.
    s.click(s.widget("<--"));
    const auto& clicked = s.pass();  // this pass still draws mode 0
    EXPECT_EQ(clicked.size(), 7u);
    EXPECT_EQ(panel.ChangeHPType, 3);
    // The panel's own mode has changed, but the target still has the old one: the mode is handed
    // over before the button takes effect, so it arrives one pass later.
    EXPECT_EQ(s.hits->ChangeHPType, Mode::Normal);

    const auto& w = s.pass();
    EXPECT_EQ(panel.HPParticleTypeName, "Custom Color & Force");
    EXPECT_EQ(s.hits->ChangeHPType, Mode::CustomColorandForce);
    EXPECT_EQ(s.hits->CustomColor, engine::Color(0.25f, 1, 0, 0.3f)) << "alpha is left alone";
    EXPECT_EQ(s.hits->CustomForce, Vec3(0, 250, 0));
    EXPECT_FLOAT_EQ(s.hits->CustomForceScatter, 50);
    // The blocks are stacked 80 apart: colour at 180, force at 260, scatter at 340.
    EXPECT_EQ(s.widget("Color(RGB)").rect, Rect(20, 180, 110, 25));
    EXPECT_EQ(s.widget("Force(xyz)").rect, Rect(20, 260, 110, 25));
    EXPECT_EQ(s.widget("Force Scatter").rect, Rect(20, 340, 110, 25));
    int sliders = 0;
    for (auto& x : w) sliders += x.kind == GuiWidgetKind::HorizontalSlider;
    EXPECT_EQ(sliders, 8);  // fade, three colours, three forces, scatter

    // Going forward from mode 3 wraps to 0. The first pass takes the click and the second hands
    // the new mode to the target.
    s.click(s.widget("-->"));
    s.pass();
    s.pass();
    EXPECT_EQ(panel.ChangeHPType, 0);
    EXPECT_EQ(s.hits->ChangeHPType, Mode::Normal);
}

TEST(NumberPanel, EachModeCopiesOnlyItsOwnValues) {
    struct Case {
        int mode;
        const char* name;
        Mode copied;
        bool color, force;
        // Without the colour block above it, the force block moves up from 260 to 180. The colour
        // case has no force label, so its 0 is not used.
        float forceLabelY;
    } cases[] = {
        {1, "Custom Color", Mode::CustomColor, true, false, 0},
        {2, "Custom Force", Mode::CustomForce, false, true, 180},
    };
    for (const Case& c : cases) {
        RigScene s;
        auto& panel = s.world.scene().createObject("Panel").addComponent<GUIHPParticleScript>();
        panel.HPP.reset(s.numberTemplate);
        panel.Player.reset(s.target);
        panel.ChangeHPType = c.mode;
        s.step();
        s.pass();
        EXPECT_EQ(panel.HPParticleTypeName, c.name);
        EXPECT_EQ(s.hits->ChangeHPType, c.copied);
        // Green tells the two apart: the panel's colour at level start is (0.25, 1, 0), while the
        // target's untouched green is 0. In the same way the force is either the panel's (0, 250,
        // 0) or still zero.
        EXPECT_EQ(s.hits->CustomColor.g, c.color ? 1.0f : 0.0f) << c.name;
        EXPECT_EQ(s.hits->CustomForce, c.force ? Vec3(0, 250, 0) : Vec3()) << c.name;
        if (c.force) {
            EXPECT_EQ(s.widget("Force(xyz)").rect, Rect(20, c.forceLabelY, 110, 25));
        }
    }
}

TEST(NumberPanel, UnknownModeDrawsNoBlockAndChangesNothing) {
    RigScene s;
    auto& panel = s.world.scene().createObject("Panel").addComponent<GUIHPParticleScript>();
    panel.HPP.reset(s.numberTemplate);
    panel.Player.reset(s.target);
    panel.ChangeHPType = 9;
    // The panel's modes never set CustomText here, so a pass that fell back to another mode would
    // overwrite it and be noticed.
    s.hits->ChangeHPType = Mode::CustomText;
    s.step();
    EXPECT_EQ(s.pass().size(), 7u);
    EXPECT_EQ(s.hits->ChangeHPType, Mode::CustomText);
    // The name is also left as it was, which means the panel can show the default name for a mode
    // it doesn't know.
    EXPECT_EQ(panel.HPParticleTypeName, "Default Color & Force");
}

TEST(CameraPanel, ButtonsWrapAroundTheViews) {
    RigScene s;
    auto& cameraObject = s.world.scene().createObject("Test Camera");
    auto& cs = cameraObject.addComponent<CameraScript>();
    for (int i = 0; i < 3; ++i) cs.CameraViews.add(engine::Ref<GameObject>(&s.world.scene().createObject("View")));
    auto& panel = s.world.scene().createObject("Camera Panel").addComponent<GUICameraScript>();
    panel.CS.reset(&cs);
    s.step();
    // A first pass has to draw the buttons before the loop can look them up and click them.
    s.pass();
    struct Case {
        int from;
        const char* button;
        int to;
    } cases[] = {{2, "-->", 0}, {0, "<--", 2}, {1, "-->", 2}, {1, "<--", 0}};
    for (const Case& c : cases) {
        // Each case sets its own start, so it doesn't depend on the one before. With three views,
        // 2 goes forward to 0 and 0 goes back to 2.
        cs.CameraViewNum = c.from;
        s.click(s.widget(c.button));
        s.pass();
        EXPECT_EQ(cs.CameraViewNum, c.to) << c.from << " " << c.button;
    }
}

TEST(CameraScript, ApproachesTheClampedViewpointWithoutSnapping) {
    RigScene s;
    auto& cs = s.world.scene().createObject("Test Camera").addComponent<CameraScript>();
    GameObject& a = s.world.scene().createObject("A");
    GameObject& b = s.world.scene().createObject("B");
    b.transform().setPosition({10, 0, 0});
    b.transform().setRotation(engine::Quat::euler(0, 90, 0));
    cs.CameraViews.add(engine::Ref<GameObject>(&a));
    cs.CameraViews.add(engine::Ref<GameObject>(&b));
    // There are two views, so 5 is past the end and has to be brought down to the last index, 1.
    cs.CameraViewNum = 5;
    cs.Speed = 10;  // 20% of the gap per tick
    cs.RotateSpeed = 10;
    s.step();       // level start
    s.step();
    EXPECT_EQ(cs.CameraViewNum, 1);
    // Speed 10 * 0.02 covers a fifth of the gap per tick: from 0 towards 10 the first tick reaches
    // 2, and the turn of 90 degrees has about 72 left.
    expectNear(cs.transform().position(), {2, 0, 0});
    EXPECT_NEAR(engine::angle(cs.transform().rotation(), b.transform().rotation()), 72, 2);
    // Each tick leaves 0.8 of the gap, so after 200 more the rest is far below the tolerance.
    s.step(200);
    expectNear(cs.transform().position(), {10, 0, 0});
    EXPECT_LT(engine::angle(cs.transform().rotation(), b.transform().rotation()), 1);
}

TEST(Lifetimes, ObjectsRemoveThemselvesAfterTheirTime) {
    RigScene s;
    // References, not the objects: a removed object is gone from memory.
    engine::Ref<GameObject> decal = &s.world.scene().createObject("Decal");
    decal->addComponent<DecalDestroyer>().lifeTime = 1;
    engine::Ref<GameObject> blast = &s.world.scene().createObject("Blast");
    blast->addComponent<DestroyAfter>().time = 0.5f;
    engine::Ref<GameObject> hidden = &s.world.scene().createObject("Hidden");
    hidden->addComponent<DestroyAfter>().time = 0.5f;
    s.step();
    hidden->setActive(false);  // a scheduled removal still comes
    // Half a second is 25 ticks. The checks come after 24 and 26 ticks, one on either side, so
    // they don't depend on the exact tick of removal.
    s.step(24);
    EXPECT_TRUE(blast);
    s.step(2);
    EXPECT_FALSE(blast);
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(decal);
    // This makes 52 ticks since the start, just past the 50 that the decal's one second takes.
    s.step(26);
    EXPECT_FALSE(decal);
}

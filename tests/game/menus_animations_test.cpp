// Small interface animations: the attention loop of a menu button, the tint
// picked at level start, and the loading indicator's spin and label.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/image.h"
#include "game/menus/button_movement.h"
#include "game/menus/loading_screen.h"
#include "game/menus/new_behaviour_script.h"
#include "menus_scene.h"

using fixture::MenuScene;

namespace {

// The loop runs as a side-to-side shake of about 35 units, a hop during which Show_Button is
// hidden, a rest at the home position, and then the shake again. The checks sample it at fixed
// moments after OnMoveAxis.
TEST(ButtonMovement, ShakesHopsRestsAndRepeatsWithTheRevealHiddenDuringTheHop) {
    MenuScene s;
    engine::GameObject& button = s.world.scene().createObject("Play_Button");
    button.transform().setLocalPosition({0, 100, 0});
    auto& movement = button.addComponent<ButtonMovement>();
    s.gm->ShowButton = &s.world.scene().createObject("Show_Button");
    s.start();
    float t0 = s.world.clock().time;
    movement.OnMoveAxis();
    // Advances by the gap between the wanted moment and the present clock, so frame rounding does
    // not add up over the samples. The times passed in must therefore rise.
    auto at = [&](float t) { s.advance(t0 + t - s.world.clock().time); };
    auto pos = [&] { return button.transform().localPosition(); };

    at(0.5f);
    EXPECT_NEAR(pos().x, -35, 0.5f);
    at(1.0f);
    EXPECT_NEAR(pos().x, 35, 0.5f);
    at(1.4f);
    EXPECT_TRUE(s.gm->ShowButton->activeSelf());
    at(1.6f);
    EXPECT_FALSE(s.gm->ShowButton->activeSelf());
    EXPECT_NEAR(pos().x, 0, 1e-4f);
    // The hop first dips below the home height of 100, then peaks near 135.
    EXPECT_LT(pos().y, 100);
    at(2.5f);
    EXPECT_NEAR(pos().y, 135, 0.5f);
    EXPECT_FALSE(s.gm->ShowButton->activeSelf());
    // Home is checked to 1e-4, much tighter than the moving samples, because leftover offset would
    // carry into the following cycle.
    at(3.04f);
    EXPECT_NEAR(pos().x, 0, 1e-4f);
    EXPECT_NEAR(pos().y, 100, 1e-4f);
    EXPECT_TRUE(s.gm->ShowButton->activeSelf());
    // The rest, then the next cycle's shake.
    at(3.46f);
    EXPECT_NEAR(pos().x, 0, 1e-4f);
    at(3.8f);
    EXPECT_LT(pos().x, -5);
    at(5.1f);
    EXPECT_FALSE(s.gm->ShowButton->activeSelf());
}

// The phase is a triangle wave over t * speed. For t = 3.5 at speed 1, 3.5 modulo 2 is 1.5, which
// is on the falling half, so 2 - 1.5 = 0.5. Speed 0 holds it at 0.
TEST(NewBehaviourScript, PhaseRisesToTheEndColourAndFallsBackEveryTwoUnits) {
    struct Case { float t, speed, phase; };
    for (Case c : {Case{0, 1, 0}, Case{0.5f, 1, 0.5f}, Case{1, 1, 1}, Case{2, 1, 0}, Case{3.5f, 1, 0.5f},
                   Case{0.25f, 2, 0.5f}, Case{5, 0, 0}})
        EXPECT_NEAR(NewBehaviourScript::phase(c.t, c.speed), c.phase, 1e-5f) << c.t << " x" << c.speed;
}

TEST(NewBehaviourScript, TintsItsImageOnceFromTheTimeOfLevelStart) {
    MenuScene s;
    s.start();
    // Stops one frame short of 0.5 s, so the step that starts the new component lands close to it.
    s.advance(0.5f - s.world.clock().time - fixture::kFrame);
    engine::GameObject& o = s.world.scene().createObject("Tinted");
    auto& image = o.addComponent<engine::Image>();
    o.addComponent<NewBehaviourScript>();
    s.step();
    // Taken from the real clock, since whole frames need not hit 0.5 exactly.
    float p = NewBehaviourScript::phase(s.world.clock().time, 1);
    EXPECT_NEAR(p, 0.5f, 0.03f);
    EXPECT_NEAR(image.color.r, 0, 1e-6f);
    EXPECT_NEAR(image.color.g, 1 - p, 1e-5f);
    EXPECT_NEAR(image.color.a, 1, 1e-6f);
    engine::Color set = image.color;
    // Half a second later the phase would be near 1 and green near 0, so an unchanged green shows
    // that the tint is not reapplied.
    s.advance(0.5f);
    EXPECT_EQ(image.color.g, set.g);

    // Without an image the start fails with an error line naming the component.
    s.logLines();
    s.world.scene().createObject("Bare").addComponent<NewBehaviourScript>();
    s.step();
    auto lines = s.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("NewBehaviourScript"), std::string::npos) << lines[0];
}

TEST(LoadingScreen, SpinsEndlesslyAndResetsAPositiveProgressToZeroPercent) {
    struct Case { int loading; const char* label; };
    for (Case c : {Case{100, "0%"}, Case{0, "LOADING"}}) {
        MenuScene s;
        s.gm->Loading = c.loading;
        engine::GameObject& spinner = s.world.scene().createObject("Spinner");
        auto& screen = spinner.addComponent<Loading_Screen>();
        screen.Loading_Text = &s.world.scene().createObject("Label").addComponent<engine::Text>();
        screen.Loading_Text->text = "LOADING";
        s.start();
        EXPECT_EQ(screen.Loading_Text->text, c.label);
        EXPECT_EQ(s.gm->Loading, 0);

        // -50 degrees about z every 0.2 s, each turn continuing from the last.
        float z0 = spinner.transform().eulerAngles().z;
        // Two turns make -100 degrees, and the 2 s below make ten turns, or -500. Euler angles
        // wrap, so std::remainder compares the differences modulo 360.
        s.advance(0.4f);
        float z1 = spinner.transform().eulerAngles().z;
        s.advance(2.0f);
        float z2 = spinner.transform().eulerAngles().z;
        EXPECT_NEAR(std::remainder(z1 - z0 + 100, 360.0f), 0, 0.5f) << c.loading;
        float diff = std::remainder(z2 - z1 + 500, 360.0f);
        EXPECT_NEAR(diff, 0, 1.0f) << c.loading;
    }
}

}  // namespace

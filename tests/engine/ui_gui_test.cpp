// The immediate-mode GUI pass with the headless recorder: what a pass draws,
// when a button reads clicked, sliders with either end the larger.
#include <gtest/gtest.h>

#include <functional>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/render/screen.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/debug_gui.h"
#include "engine/ui/debug_gui_recorder.h"
#include "engine/ui/debug_gui_system.h"

using namespace engine;

// A tuning panel in the style of the game's test rig, anchored to the right edge.
class UiTestPanel : public Component {
public:
    float Rate = 0.25f;
    float Damage = -1;
    int presses = 0;

    void onGui() override {
        float w = float(Gui::screenWidth());
        Gui::box({w - 150, 90, 140, 140}, "");
        Gui::label({w - 140, 100, 500, 500}, "Projectile Settings");
        Rate = Gui::horizontalSlider({w - 130, 160, 100, 25}, Rate, 0.75f, 0.05f);
        Damage = Gui::horizontalSlider({w - 130, 200, 100, 25}, Damage, -10, 10);
        if (Gui::button({w - 140, 40, 50, 25}, "-->")) ++presses;
    }
};

LONGSHOT_REGISTER_COMPONENT(UiTestPanel) {
    type.field("Rate", &UiTestPanel::Rate).field("Damage", &UiTestPanel::Damage);
}

namespace {

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        log::takeCaptured();
        world.system<Screen>().setSize(800, 600);
        world.step(0.02f);  // the panel starts
    }
    void pass() { gui.runPass(world); }

    World world;
    UiTestPanel& panel = world.scene().createObject("panel").addComponent<UiTestPanel>();
    GuiSystem& gui = world.system<GuiSystem>();
    GuiRecorder& rec = *gui.recorder();
};

TEST_F(GuiTest, APassRecordsEveryWidgetInDrawingOrder) {
    pass();
    const auto& w = rec.widgets();
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0].kind, GuiWidgetKind::Box);
    EXPECT_EQ(w[0].rect, Rect(650, 90, 140, 140));
    EXPECT_EQ(w[1].kind, GuiWidgetKind::Label);
    EXPECT_EQ(w[1].text, "Projectile Settings");
    EXPECT_EQ(w[2].kind, GuiWidgetKind::HorizontalSlider);
    EXPECT_EQ(w[2].value, 0.25f);
    EXPECT_EQ(w[2].leftValue, 0.75f);
    EXPECT_EQ(w[2].rightValue, 0.05f);
    EXPECT_EQ(w[4].kind, GuiWidgetKind::Button);
    EXPECT_EQ(w[4].text, "-->");
    EXPECT_FALSE(w[4].clicked);
    // An inactive panel draws nothing.
    panel.gameObject().setActive(false);
    pass();
    EXPECT_TRUE(rec.widgets().empty());
}

TEST_F(GuiTest, AButtonReadsClickedOnlyInThePassAfterTheClick) {
    pass();
    rec.clickAt({665, 50});  // inside "-->"
    EXPECT_EQ(panel.presses, 0);
    pass();
    EXPECT_EQ(panel.presses, 1);
    EXPECT_TRUE(rec.widgets()[4].clicked);
    pass();
    EXPECT_EQ(panel.presses, 1);
    rec.clickAt({10, 10});  // on nothing
    pass();
    EXPECT_EQ(panel.presses, 1);
    // Outside a pass nothing is clicked and a slider keeps its value.
    EXPECT_FALSE(Gui::button({0, 0, 800, 600}, "x"));
    EXPECT_EQ(Gui::horizontalSlider({0, 0, 100, 25}, 0.4f, 0.75f, 0.05f), 0.4f);
}

TEST_F(GuiTest, SlidersWorkWithEitherEndTheLarger) {
    pass();
    // The rate slider runs from 0.75 at its left to 0.05 at its right.
    struct Case {
        const char* what;
        std::function<void()> act;
        float want;
    };
    const Case cases[] = {
        {"slid inside", [&] { rec.slide(2, 0.5f); }, 0.5f},
        {"slid past the small end", [&] { rec.slide(2, 0.01f); }, 0.05f},
        {"slid past the large end", [&] { rec.slide(2, 2.0f); }, 0.75f},
        {"clicked at the right end", [&] { rec.clickAt({770, 170}); }, 0.05f},
        {"clicked at the left end", [&] { rec.clickAt({670, 170}); }, 0.75f},
        {"clicked in the middle", [&] { rec.clickAt({720, 170}); }, 0.4f},
    };
    for (const Case& c : cases) {
        c.act();
        pass();
        EXPECT_NEAR(panel.Rate, c.want, 1e-6) << c.what;
        pass();  // nothing scripted: the value stays
        EXPECT_NEAR(panel.Rate, c.want, 1e-6) << c.what;
    }
    // A value from elsewhere outside the range is held within the ends.
    panel.Damage = 25;
    pass();
    EXPECT_EQ(panel.Damage, 10);
}

TEST_F(GuiTest, SlidingSomethingThatIsNotASliderIsRefused) {
    pass();
    std::string why;
    EXPECT_FALSE(rec.slide(1, 0.5f, &why));
    EXPECT_NE(why.find("label"), std::string::npos) << why;
    EXPECT_FALSE(rec.slide(9, 0.5f, &why));
    EXPECT_NE(why.find("5 widgets"), std::string::npos) << why;
    // Accepted against the last pass, but the next pass draws differently: dropped with an error line.
    ASSERT_TRUE(rec.slide(3, 4.0f));
    panel.gameObject().setActive(false);
    pass();
    auto lines = log::takeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, log::Level::Error);
    EXPECT_EQ(panel.Damage, -1);
}

}  // namespace

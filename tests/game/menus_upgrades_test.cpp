// The upgrade shop: prices, refusals, bars held at their maxima, and which
// stored keys a purchase writes.
#include <gtest/gtest.h>

#include "engine/math/scalar.h"
#include "engine/prefs/preferences.h"
#include "menus_scene.h"

using fixture::MenuScene;

namespace {

// Starts with 12 coins against a price of 5, so 7 coins are left and the price rises to 6. The
// same scene then tries the gun upgrade, whose separate price of 10 is more than those 7 coins, so
// the refusal runs on a balance that the first purchase really left behind.
TEST(AgentUpgrade, PaysRaisesThePriceAndStoresEveryBarThenAGunUpgradeIsRefused) {
    MenuScene s;
    s.gm->Total_Coin = 12;
    s.start();
    Game_Canvas& c = *s.canvas;
    // Drops what start logged, so the exact comparison below sees the lines of this purchase
    // alone.
    s.logLines();
    c.Upgrade_Button();
    EXPECT_EQ(s.gm->Total_Coin, 7);
    EXPECT_EQ(c.Coin_Text->text, "7");
    EXPECT_EQ(c.Upgrade_Coin, 6);
    EXPECT_EQ(keys::read(s.world, keys::Upgrade_Coin), 6);
    EXPECT_EQ(keys::read(s.world, keys::Total_Coin), 7);
    // The first line carries the balance before paying, 12, and the second the raised price, 6.
    // Neither is the 7 coins left over.
    EXPECT_EQ((std::vector<std::string>{"Coin12", "Coin6"}), s.logLines());
    EXPECT_EQ(c.Upgrade_Price_Text->text, "6");
    // The agent and gun prices rise separately: paying for the agent leaves the gun price at 10.
    EXPECT_EQ(c.Upgrade_Gun_Price_Text->text, "10");
    // Key and label are held by reference, so each row reads the label's text as it stands after
    // the purchase.
    struct Bar { const keys::IndexedFloatKey& key; engine::Text& label; float value; };
    for (Bar b : {Bar{keys::Player_Health, *c.Health_Value_Text, 5}, Bar{keys::Player_Hiding, *c.Hiding_Value_Text, 3},
                  Bar{keys::Player_Reload, *c.Reload_Value_Text, 7}, Bar{keys::Player_Aim, *c.Aim_Value_Text, 10}}) {
        EXPECT_EQ(keys::read(s.world, b.key[0]), b.value) << b.key.prefix;
        EXPECT_EQ(b.label.text, engine::shortestText(b.value)) << b.key.prefix;
        // Index 1 belongs to the other agent, and a purchase must leave its stored bars at zero.
        EXPECT_EQ(keys::read(s.world, b.key[1]), 0.0f) << b.key.prefix;
    }

    // 7 coins are short of the gun price 10: the click, and the refusal
    // seen and heard; the coin label shakes in red and comes back.
    auto before = s.world.system<engine::Preferences>().entries();
    // Empties the sound list, so the click of the first purchase can't pass for the click of the
    // refused one.
    s.takeSounds();
    const engine::Vec3 coinAt = c.Coin_Text->transform().position();
    const engine::Color coinColour = c.Coin_Text->color;
    c.Upgrade_Gun_Button();
    EXPECT_EQ(s.takeSounds(), (std::vector<std::string>{"Click", "Refused"}));
    // At 0.1 s the shake is still running. By 0.5 s in all it must have ended with the exact
    // starting colour and position, so the effect has to restore saved values and not merely stop
    // close to them.
    s.advance(0.1f);
    EXPECT_NE(c.Coin_Text->color, coinColour);
    EXPECT_NE(c.Coin_Text->transform().position(), coinAt);
    s.advance(0.4f);
    EXPECT_EQ(c.Coin_Text->color, coinColour);
    EXPECT_EQ(c.Coin_Text->transform().position(), coinAt);
    EXPECT_EQ(s.gm->Total_Coin, 7);
    EXPECT_EQ(c.Upgrade_Gun_Coin, 10);
    EXPECT_EQ(c.Damage_Text->text, "0");
    // An equal entry count means that the refusal stored no new key.
    EXPECT_EQ(s.world.system<engine::Preferences>().entries().size(), before.size());
    EXPECT_TRUE(s.logLines().empty());
}

// Health 18 would rise by 5 to 23, but the maximum for this agent is 20, so both the label and the
// stored value stop at 20. The 5 coins match the price exactly, which is enough to buy and leaves
// 0.
TEST(AgentUpgrade, ABarAtItsMaximumStaysThereAndThePriceIsStillPaid) {
    MenuScene s;
    // The maxima are listed by agent, so agent 0 gets 20 here. They are set before start, ahead of
    // the first display of the bars.
    s.canvas->Health_max_Value = {20, 100};
    keys::write(s.world, keys::Player_Health[0], 18);
    keys::write(s.world, keys::Total_Coin, 5);
    s.start();
    EXPECT_EQ(s.canvas->Health_Value_Text->text, "18");
    s.canvas->Upgrade_Button();
    EXPECT_EQ(s.canvas->Health_Value_Text->text, "20");
    EXPECT_EQ(keys::read(s.world, keys::Player_Health[0]), 20.0f);
    EXPECT_EQ(keys::read(s.world, keys::Total_Coin), 0);
    EXPECT_EQ(keys::read(s.world, keys::Upgrade_Coin), 6);
}

TEST(AgentChange, ShowsTheChosenAgentWithItsOwnValuesAndMaxima) {
    MenuScene s;
    // Only agent 1 has stored values, so the 80 and 2.5 seen later can't have come from agent 0.
    keys::write(s.world, keys::Player_Health[1], 80);
    keys::write(s.world, keys::Player_Aim[1], 2.5f);
    s.start();
    Game_Canvas& c = *s.canvas;
    EXPECT_EQ(c.Health_Max_Text->text, "50");
    c.Player_Change(1);
    EXPECT_EQ(c.Current_Agent, 1);
    EXPECT_FALSE(s.shown(c.Agent[0]));
    EXPECT_TRUE(s.shown(c.Agent[1]));
    EXPECT_EQ(c.Health_Value_Bar->value(), 80);
    EXPECT_EQ(c.Health_Value_Text->text, "80");
    EXPECT_EQ(c.Health_Max_Text->text, "100");
    // A fraction is kept in the label, not rounded to a whole number.
    EXPECT_EQ(c.Aim_Value_Text->text, "2.5");
    EXPECT_EQ(c.Hiding_Max_Text->text, "60");
}

// The bars show the gun chosen last; a purchase raises that gun alone and
// leaves the other list as it was.
TEST(GunUpgrade, WritesTheRaisedValuesToTheGunOnScreenAlone) {
    MenuScene s;
    keys::write(s.world, keys::Total_Coin, 100);
    keys::write(s.world, keys::Damage_Pistol[1], 60);
    s.start();
    Game_Canvas& c = *s.canvas;
    // The order matters: the sniper gun is chosen last, so it is on screen and takes the first
    // purchase, although pistol 1 stays chosen in its own list.
    c.Pistol_Gun_Change(1);
    c.Sniper_Gun_Change(0);
    c.Upgrade_Gun_Button();
    // The first purchase costs 10 of the 100 coins and lifts the gun price to 11, which the
    // remaining 90 easily cover for the second one.
    EXPECT_EQ(keys::read(s.world, keys::Total_Coin), 90);
    EXPECT_EQ(keys::read(s.world, keys::Upgrade_Gun_Coin), 11);
    EXPECT_EQ(c.Magazine_Text->text, "30");
    // Sniper 1 is chosen and then left for pistol 1 before buying, so a purchase that wrote to
    // both chosen guns would show up in the table below.
    c.Sniper_Gun_Change(1);
    c.Pistol_Gun_Change(1);
    c.Upgrade_Gun_Button();
    // Pistol 1 began with a stored 60 and gains 20.
    EXPECT_EQ(c.Damage_Text->text, "80");
    struct Written { const keys::IndexedFloatKey& key; int index; float value; };
    // The last two rows expect zero: sniper 1 was chosen but not on screen at a purchase, and
    // pistol 0 was not upgraded at all.
    for (Written w : {Written{keys::Damage_Sniper, 0, 20}, Written{keys::Fire_Rate_Sniper, 0, 10},
                      Written{keys::Magazine_Sniper, 0, 30}, Written{keys::Damage_Pistol, 1, 80},
                      Written{keys::Fire_Rate_Pistol, 1, 10}, Written{keys::Magazine_Pistol, 1, 30},
                      Written{keys::Damage_Sniper, 1, 0}, Written{keys::Damage_Pistol, 0, 0}})
        EXPECT_EQ(keys::read(s.world, w.key[w.index]), w.value) << w.key.prefix << w.index;
}

TEST(GunChange, ANeverUpgradedGunShowsItsBarMinimumAndListMaxima) {
    MenuScene s;
    // Only the damage bar is given a minimum above zero, so its "5" must come from the slider
    // while the fire rate still shows "0".
    s.canvas->Damage_Slider->setMinValue(5);
    s.start();
    Game_Canvas& c = *s.canvas;
    c.Pistol_Gun_Change(1);
    EXPECT_EQ(c.Current_Pistol_Gun, 1);
    EXPECT_FALSE(s.shown(c.Pistol_Gun[0]));
    EXPECT_TRUE(s.shown(c.Pistol_Gun[1]));
    EXPECT_EQ(c.Damage_Text->text, "5");
    EXPECT_EQ(c.Fire_Rate_Text->text, "0");
    EXPECT_EQ(c.Damage_Max_Text->text, "120");
    EXPECT_EQ(c.Fire_Rate_Max_Text->text, "60");
    EXPECT_EQ(c.Magazine_Max_Text->text, "120");
}

}  // namespace

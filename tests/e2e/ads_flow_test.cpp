// The ad manager and the projectile rig as a player of the line protocol
// sees them: longshot-headless runs the real content with the simulated ad
// network in manual mode.
#include <gtest/gtest.h>

#include "support/headless_client.h"

using namespace e2e;

namespace {

// Flattens a log reply to one string per line, with "E " for errors and "I " for every other
// level, so a test can match level and text in one comparison.
std::vector<std::string> texts(const json& logReply) {
    std::vector<std::string> out;
    for (auto& l : logReply["value"]) out.push_back((l["level"] == "error" ? "E " : "I ") + l["text"].get<std::string>());
    return out;
}

// Gives the first exact match, or -1 when the line is absent; the signed result lets tests compare
// positions as well as presence.
long indexOf(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return long(i);
    return -1;
}

}  // namespace

// The game scene has no outcome-screen controller to pay yet, so the rewarded
// ad runs with nothing pending: the reward is logged and nothing is paid.
TEST(AdsFlow, ManagerKeepsItsAdsAcrossAReloadAndLogsARewardedShowing) {
    // The numbers beside the requests are reply indexes, which the checks below use; adding or
    // removing a request shifts those after it.
    std::vector<json> r = runScriptRaw({
        load("SampleScene"),
        step(2),
        {{"op", "ads"}, {"action", "state"}},                     // 2
        {{"op", "ads"}, {"action", "complete_loads"}},
        {{"op", "step"}},
        {{"op", "log"}},                                          // 5
        load("SampleScene"),                                      // the next level: the manager stays
        step(2),
        {{"op", "ads"}, {"action", "state"}},                     // 8
        get("Ad_Mob#1"),                                          // 9: there is no second manager
        {{"op", "log"}},                                          // 10
        call("Ad_Mob", "ShowRewardedAd"),
        {{"op", "step"}},
        {{"op", "ads"}, {"action", "earn"}},
        {{"op", "step"}},
        {{"op", "ads"}, {"action", "close"}},
        {{"op", "step"}},
        {{"op", "log"}},                                          // 17
        {{"op", "prefs"}},                                        // 18
        call("Ad_Mob", "ShowInterstitialAd"),
        {{"op", "step"}},
        {{"op", "log"}},                                          // 21
    });
    // One more reply than the 22 requests above. This must stop the test on failure, since the
    // code below indexes up to r[21].
    ASSERT_EQ(r.size(), 23u) << "the runner did not answer every line";
    // Reply 9 asks for a second manager and is meant to fail, so it is checked on its own below.
    for (size_t i = 0; i < r.size(); ++i)
        if (i != 9) {
            EXPECT_TRUE(r[i]["ok"].get<bool>()) << i << ": " << r[i].dump();
        }

    ASSERT_EQ(r[2]["pendingLoads"].size(), 2u);
    EXPECT_EQ(r[2]["pendingLoads"][0]["unitId"], "longshot-interstitial-level-end");
    EXPECT_EQ(r[2]["pendingLoads"][1]["unitId"], "longshot-rewarded-level-end");
    auto started = texts(r[5]);
    EXPECT_GE(indexOf(started, "I Loading the interstitial ad."), 0);
    EXPECT_GE(indexOf(started, "I Interstitial ad loaded with response : { \"Response ID\": \"sim-interstitial-1\", \"Adapter\": \"SimulatedAdNetwork\" }"), 0);

    EXPECT_EQ(r[8]["ads"].size(), 2u) << "the loaded ads are kept across the reload";
    EXPECT_TRUE(r[8]["pendingLoads"].empty()) << "the new scene's manager never starts";
    EXPECT_FALSE(r[9]["ok"].get<bool>());
    // A log request hands out the lines gathered since the previous one, so reply 10 covers the
    // reload alone and not the loading lines of the first start.
    EXPECT_EQ(indexOf(texts(r[10]), "I Loading the interstitial ad."), -1);
    EXPECT_EQ(indexOf(texts(r[10]), "I Loading the rewarded ad."), -1);

    auto rewarded = texts(r[17]);
    EXPECT_GE(indexOf(rewarded, "I Rewarded ad full screen content opened."), 0);
    EXPECT_GE(indexOf(rewarded, "I Rewarded ad rewarded the user. Type: coins, amount: 10."), 0);
    long closed = indexOf(rewarded, "I Rewarded ad full screen content closed.");
    ASSERT_GE(closed, 0);
    // The next load must follow the close directly, with no line between them, so that another ad
    // is on its way for the next showing.
    EXPECT_EQ(indexOf(rewarded, "I Loading the rewarded ad."), closed + 1);
    for (auto& line : rewarded) EXPECT_NE(line[0], 'E') << line;
    for (auto& e : r[18]["value"]) EXPECT_NE(e["key"], "Ad_Count") << "nothing pending, nothing written";

    // Index 0 because the log was emptied at reply 17: showing the interstitial is the first thing
    // logged after that.
    EXPECT_EQ(indexOf(texts(r[21]), "I Showing interstitial ad."), 0);
}

TEST(AdsFlow, ProjectileRigFiresAndThePanelTurnsDamageIntoHealing) {
    std::vector<json> r = runScriptRaw({
        load("ProjectileTest"),
        {{"op", "step"}},
        {{"op", "gui"}, {"action", "draw"}},                      // 2
        advance(1.5),
        get("HPScript.HP"),                                       // 4
        {{"op", "gui"}, {"action", "slide"}, {"index", 12}, {"value", 2.5}},  // damage slider of the projectile panel
        get("@Projectile/ProjectileScript.Damage"),
        advance(1.5),
        get("HPScript.HP"),                                       // 8
    });
    // Nine requests and one reply more, as in the test above.
    ASSERT_EQ(r.size(), 10u);
    for (auto& reply : r) EXPECT_TRUE(reply["ok"].get<bool>()) << reply.dump();
    // Guards the index 12 used next, which must be the same control that the slide request moves.
    ASSERT_GT(r[2]["value"].size(), 12u);
    EXPECT_EQ(r[2]["value"][12]["kind"], "horizontalSlider");
    EXPECT_EQ(r[2]["value"][12]["value"], -1);
    // 1.5 s holds about 5.8 intervals of 0.26 s, so asking for three points leaves room for shots
    // that have not landed.
    float hurt = r[4]["value"].get<float>();
    EXPECT_LE(hurt, -3) << "a shot every 0.26 s at one point of damage";
    float healed = r[8]["value"].get<float>();
    // Compared with the earlier reading and not with a fixed number: from -5, one net healing shot
    // of 2 gives -3, which passes the bound of -4.
    EXPECT_GT(healed, hurt + 1) << "healing shots of 2 (2.5 rounds to even)";
}

// The ad manager against the simulated network in manual mode: registration
// across scene reloads, loads and their failures, showing, the event log
// lines in their order, reward routing by Ad_Count, and the banner.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log/log.h"
#include "engine/services/ads.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mob.h"
#include "game/core/ad_requests.h"
#include "game/core/prefs_keys.h"
#include "game/menus/game_canvas.h"
#include "support/sniper_scene.h"

using engine::GameObject;
using engine::ads::SimulatedAdNetwork;

namespace {

// The play scene with an ad manager, a win-screen watch-ad button and an
// outcome-screen controller (switched off: only its reward operations run).
struct AdScene : fixture::SniperScene {
    // In manual mode the network answers only when a test tells it to, so a test can stop between
    // a request and its answer.
    SimulatedAdNetwork& network;
    // These pointers are borrowed: the components belong to objects in the world's scene.
    Ad_Mob* ads = nullptr;
    Game_Canvas* canvas = nullptr;
    engine::Button* watchAd = nullptr;

    // The base class is built first, so the world exists when the network is taken from it. The
    // scene is not started here, which lets a test store preferences that the manager reads at its
    // start.
    AdScene() : network(world.system<engine::Ads>().useSimulated(SimulatedAdNetwork::Mode::Manual)) {
        watchAd = &world.scene().createObject("Win_Ad_btn").addComponent<engine::Button>();
        gm->Win_Ad_btn = watchAd;
        canvas = &addCanvas();
        gm->game_Canvas = canvas;
        sniper->Total_Reward = 300;
        sniper->Spin_Count = 2;
        // The manager is not given a canvas here. A test that pays a reward sets it first or goes
        // through the canvas's own control.
        ads = &addManager();
    }

    // Also used by the scene builder of the reload test, so it must not rely on anything made only
    // once.
    Game_Canvas& addCanvas() {
        GameObject& o = world.scene().createObject("Game_Canvas");
        auto& c = o.addComponent<Game_Canvas>();
        c.setEnabled(false);
        c.Coin_Text = &world.scene().createObject("Coin_Text").addComponent<engine::Text>();
        return c;
    }
    // The unit names are made up but distinct, so a pending load can be traced to its format.
    Ad_Mob& addManager() {
        auto& m = world.scene().createObject("Ad_Mob").addComponent<Ad_Mob>();
        m.Banner_ID = "banner-unit";
        m.Interstial_ID = "interstitial-unit";
        m.Rewarded_ID = "rewarded-unit";
        return m;
    }
    // Answers every pending load, then lets the answers reach the game.
    void completeLoads() {
        network.completeLoads();
        step();
    }
    // Reading empties the capture, so each call returns only the lines since the last one, and a
    // call whose result is ignored simply clears the log. Errors get the prefix "E ", everything
    // else "I ".
    std::vector<std::string> adLines() {
        std::vector<std::string> out;
        for (auto& l : engine::log::takeCaptured())
            out.push_back(std::string(l.level == engine::log::Level::Error ? "E " : "I ") + l.text);
        return out;
    }
    // Lists the ads of one format that the network still holds; an empty list means they were
    // destroyed or never made.
    std::vector<std::string> phases(engine::ads::AdFormat format) {
        std::vector<std::string> out;
        for (auto& a : network.state().ads)
            if (a.format == format) out.push_back(a.phase);
        return out;
    }
};

// Matches the whole line with its prefix, not a part of it.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
// Index of a line, or -1.
long at(const std::vector<std::string>& lines, const std::string& line) {
    // Gives the first match. A caller that compares positions must also rule out -1, which would
    // otherwise count as earlier than every line.
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : long(it - lines.begin());
}

using engine::ads::AdFormat;

}  // namespace

TEST(AdManager, LevelStartLoadsByRemoveAd) {
    for (int removeAd : {0, 1}) {
        AdScene s;
        // Written before the start, because the manager decides there which ads to load.
        keys::write(s.world, keys::Remove_Ad, removeAd);
        s.start();
        auto lines = s.adLines();
        EXPECT_EQ(contains(lines, "I Loading the interstitial ad."), removeAd == 0);
        EXPECT_TRUE(contains(lines, "I Loading the rewarded ad."));
        auto state = s.network.state();
        EXPECT_TRUE(state.initialized);
        ASSERT_EQ(state.pendingLoads.size(), removeAd == 0 ? 2u : 1u);
        // The rewarded ad is requested last in both cases, so it is at the back whether one load
        // or two are pending.
        EXPECT_EQ(state.pendingLoads.back().unitId, "rewarded-unit");

        s.completeLoads();
        lines = s.adLines();
        EXPECT_TRUE(contains(lines, "I Rewarded ad loaded with response : " + s.ads->rewardedAd()->responseInfo()->text()));
        EXPECT_EQ(bool(s.ads->interstitialAd()), removeAd == 0);

        // With ads removed the interstitial and the banner stay silent; rewarded ads still show.
        s.ads->ShowInterstitialAd();
        s.ads->LoadAd();
        lines = s.adLines();
        EXPECT_EQ(contains(lines, "I Showing interstitial ad."), removeAd == 0);
        EXPECT_EQ(contains(lines, "I Loading banner ad."), removeAd == 0);
        // With ads removed there is no interstitial to show, yet this is not reported as an error:
        // the setting silences the request before readiness matters.
        EXPECT_FALSE(contains(lines, "E Interstitial ad is not ready yet."));
        // Takes the interstitial off the screen before the rewarded ad. With ads removed none is
        // open, so the result is not checked.
        s.network.close();
        keys::write(s.world, keys::Ad_Count, 1);
        // The reward is paid through this canvas, so it has to be in place before the ad is shown.
        s.ads->game_Canvas = s.canvas;
        s.ads->ShowRewardedAd();
        EXPECT_TRUE(s.network.earn());
        // What the network reports reaches the game in a step, so the flag is read only after one.
        s.step();
        EXPECT_TRUE(s.gm->Is_Ad_Show);
    }
}

TEST(AdManager, FailedLoadsAreLoggedLeaveTheSlotAndAreNotRetried) {
    using engine::ads::LoadFailure;
    for (LoadFailure failure : {LoadFailure::Error, LoadFailure::ObjectWithError}) {
        AdScene s;
        // Set before the loads are answered, since that is when the outcome is decided.
        s.network.settings().loadFailure = failure;
        s.start();
        s.completeLoads();
        auto lines = s.adLines();
        std::string error = failure == LoadFailure::Error ? "Code: 2, Domain: simulated-ads, Message: Network error."
                                                          : "Code: 1, Domain: simulated-ads, Message: Invalid request.";
        EXPECT_TRUE(contains(lines, "E interstitial ad failed to load an ad with error : " + error));
        EXPECT_TRUE(contains(lines, "E Rewarded ad failed to load an ad with error : " + error));
        EXPECT_FALSE(s.ads->interstitialAd());
        EXPECT_FALSE(s.ads->rewardedAd());
        // An empty list after the failures shows that no new request was made in answer to them.
        EXPECT_TRUE(s.network.state().pendingLoads.empty());

        s.ads->ShowInterstitialAd();
        keys::write(s.world, keys::Ad_Count, 2);
        s.ads->ShowRewardedAd();
        // Several steps, to give a retry or a late payment time to show up.
        s.step(5);
        lines = s.adLines();
        // The exact list matters: the rewarded request without an ad logs nothing, and no loading
        // line appears.
        EXPECT_EQ(lines, std::vector<std::string>{"E Interstitial ad is not ready yet."});
        EXPECT_EQ(keys::read(s.world, keys::Ad_Count), 2) << "nothing shown, nothing paid";
    }
}

TEST(AdManager, InterstitialShowsOnceAndReloadsBeforeItsClosedLine) {
    AdScene s;
    s.start();
    s.ads->ShowInterstitialAd();  // still loading when the win screen asks
    EXPECT_TRUE(contains(s.adLines(), "E Interstitial ad is not ready yet."));

    s.completeLoads();
    s.adLines();
    // Goes through the request system rather than the manager's method, so the path from the
    // outcome screens is covered as well.
    s.world.system<AdRequests>().requestInterstitial();  // as the outcome screens ask
    s.step();
    auto lines = s.adLines();
    // Compared as a whole, so a missing, extra or misplaced line fails.
    EXPECT_EQ(lines, (std::vector<std::string>{"I Showing interstitial ad.", "I Interstitial ad full screen content opened.",
                                               "I Interstitial ad recorded an impression.", "I Interstitial ad paid 1500 USD."}));
    ASSERT_TRUE(s.network.close());
    s.step();
    lines = s.adLines();
    ASSERT_EQ(lines.size(), 2u);
    // The reload is logged first and the closed line second. Rewarded ads do it the other way
    // round, so the two cannot share one expected order.
    EXPECT_EQ(lines[0], "I Loading the interstitial ad.");
    EXPECT_EQ(lines[1], "I Interstitial ad full screen content closed.");
    EXPECT_TRUE(s.phases(AdFormat::Interstitial).empty()) << "the shown ad was destroyed";
    // The one pending load is the replacement requested on closing.
    EXPECT_EQ(s.network.state().pendingLoads.size(), 1u);

    s.completeLoads();
    // Set after the load has succeeded, so that an ad is there and only its showing fails.
    s.network.settings().failToShow = true;
    s.ads->ShowInterstitialAd();
    s.step();
    lines = s.adLines();
    // The capture still holds the lines of the load just completed, so the two lines are compared
    // by position and not as a full list.
    long reload = at(lines, "I Loading the interstitial ad.");
    long failed = at(lines, "E Interstitial ad failed to open full screen content with error : Code: 1, Domain: simulated-ads, Message: The ad could not be shown.");
    EXPECT_GE(reload, 0);
    EXPECT_GT(failed, reload);
    EXPECT_TRUE(s.phases(AdFormat::Interstitial).empty());
    // A failed show also drops the ad and asks for one replacement.
    EXPECT_EQ(s.network.state().pendingLoads.size(), 1u);
}

TEST(AdManager, RewardIsRoutedByAdCount) {
    // Count 1 pays the win reward and locks the watch button, 2 continues the failed mission, and
    // both go back to 0. Counts 0 and 5 pay nothing, and 5 stays as it is because nothing used it.
    struct Case {
        int adCount;
        bool winPaid, missionContinued, buttonLocked;
        int adCountAfter;
    } cases[] = {{1, true, false, true, 0}, {2, false, true, false, 0}, {0, false, false, false, 0}, {5, false, false, false, 5}};
    for (const Case& c : cases) {
        AdScene s;
        s.start();
        s.completeLoads();
        // Turned on so that a continued mission shows by turning it off again.
        s.gm->Mission_Failed->setActive(true);
        s.adLines();
        keys::write(s.world, keys::Ad_Count, c.adCount);
        s.ads->game_Canvas = s.canvas;
        s.ads->ShowRewardedAd();
        s.step();
        // Checked before the reward is earned: the lock comes with showing the ad, not with the
        // payment.
        EXPECT_EQ(s.watchAd->interactable, !c.buttonLocked) << c.adCount;
        // Read after showing and before earning, so the difference is the reward alone.
        int coins = keys::read(s.world, keys::Total_Coin);
        ASSERT_TRUE(s.network.earn());
        s.step();
        // A second "reward earned" for the same ad pays nothing more.
        int paid = keys::read(s.world, keys::Total_Coin);
        EXPECT_EQ(paid > coins, c.winPaid) << c.adCount;
        // The network may refuse to report a second reward. Whether it does or not, the coins must
        // stay the same.
        if (s.network.earn()) s.step();
        EXPECT_EQ(keys::read(s.world, keys::Total_Coin), paid) << c.adCount;
        ASSERT_TRUE(s.network.close());
        s.step();
        auto lines = s.adLines();
        EXPECT_EQ(s.gm->Is_Ad_Show, c.winPaid) << c.adCount;
        EXPECT_EQ(!s.gm->Mission_Failed->activeSelf(), c.missionContinued) << c.adCount;
        EXPECT_EQ(keys::read(s.world, keys::Ad_Count), c.adCountAfter) << c.adCount;
        EXPECT_TRUE(contains(lines, "I Rewarded ad rewarded the user. Type: coins, amount: 10.")) << c.adCount;
        long closed = at(lines, "I Rewarded ad full screen content closed.");
        EXPECT_GE(closed, 0);
        // The two lines must be neighbours, with the reload straight after the closing.
        EXPECT_EQ(at(lines, "I Loading the rewarded ad."), closed + 1) << "the closed line comes first";
        // The first character is the prefix set by adLines, so this rules out errors of any kind.
        for (auto& l : lines) EXPECT_NE(l[0], 'E') << l;
    }
}

TEST(AdManager, RewardedAdThatFailsToOpenIsReplacedAndPaysNothing) {
    AdScene s;
    s.start();
    s.completeLoads();
    // Changed after the load, so the ad is ready and fails only when shown.
    s.network.settings().failToShow = true;
    s.adLines();
    keys::write(s.world, keys::Ad_Count, 1);
    s.ads->ShowRewardedAd();
    s.step();
    auto lines = s.adLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "E Rewarded ad failed to open full screen content with error : Code: 1, Domain: simulated-ads, Message: The ad could not be shown.");
    // As with closing, a rewarded ad logs the event first and the reload second.
    EXPECT_EQ(lines[1], "I Loading the rewarded ad.");
    // An ad that never opened must leave the button usable, so the player can try again.
    EXPECT_TRUE(s.watchAd->interactable);
    // The count is used up by a reward, not by an attempt.
    EXPECT_EQ(keys::read(s.world, keys::Ad_Count), 1);
}

TEST(AdManager, OnlyTheFirstManagerServesAcrossSceneReloads) {
    AdScene s;
    s.start();
    s.completeLoads();
    // Keeps a handle to the ad so that the check after the reload compares the very same object.
    std::shared_ptr<engine::ads::RewardedAd> loaded = s.ads->rewardedAd();
    Game_Canvas* nextCanvas = nullptr;
    // Runs when the scene is loaded and builds a second manager and a new canvas. It holds
    // references to the locals of this test, which outlive the load.
    s.world.setSceneBuilder([&](engine::World&, const std::string&) {
        s.addManager();
        nextCanvas = &s.addCanvas();
        s.gm->Mission_Failed->setActive(true);
    });
    // The old scene's game manager goes with it; this one survives to keep the screens.
    s.gm->gameObject().markSurvivesLoad();
    // Taken out of its parent first, so that it does not go away with the old scene's objects.
    s.gm->Mission_Failed->transform().setParent(nullptr);
    s.gm->Mission_Failed->markSurvivesLoad();
    s.adLines();

    s.world.loadSceneNow("SampleScene");
    // Gives the second manager time to start and remove itself before the counts are checked.
    s.step(2);
    EXPECT_EQ(Ad_Mob::Instance.get(), s.ads);
    EXPECT_EQ(s.world.scene().findObjectsOfType<Ad_Mob>().size(), 1u);
    EXPECT_EQ(s.ads->rewardedAd(), loaded) << "the registered manager keeps its ads";
    EXPECT_TRUE(s.network.state().pendingLoads.empty()) << "no second start";
    EXPECT_TRUE(s.adLines().empty());

    // One call both hands the new canvas to the surviving manager and asks for the rewarded ad.
    // The outcome below, the failure screen off and the count back at 0, is that of count 2 in the
    // routing test.
    nextCanvas->Ads_Filed();  // the failure screen's watch-ad control
    EXPECT_EQ(s.ads->game_Canvas.get(), nextCanvas);
    s.step();
    s.network.earn();
    s.step();
    EXPECT_FALSE(s.gm->Mission_Failed->activeSelf());
    EXPECT_EQ(keys::read(s.world, keys::Ad_Count), 0);
}

TEST(AdManager, BannerIsCreatedLoadedLoggedAndDestroyed) {
    AdScene s;
    s.start();
    s.adLines();
    s.ads->DestroyBannerView();  // nothing to destroy: no line
    s.ads->LoadAd();
    // Loading makes the banner view itself when there is none, which is why the creating line
    // comes first.
    ASSERT_TRUE(s.ads->_bannerView);
    EXPECT_EQ(s.phases(AdFormat::Banner).size(), 1u);
    EXPECT_EQ(s.adLines(), (std::vector<std::string>{"I Creating banner view", "I Loading banner ad."}));
    // This also answers the interstitial and rewarded loads left from the start, so the log is
    // searched for lines and not compared as a whole.
    s.network.completeLoads();
    s.step();
    auto lines = s.adLines();
    EXPECT_TRUE(contains(lines, "I Banner view loaded an ad with response : " + s.ads->_bannerView->responseInfo()->text()));
    EXPECT_TRUE(contains(lines, "I Banner view recorded an impression."));
    EXPECT_TRUE(contains(lines, "I Banner view paid 1500 USD."));

    // Holding the old view keeps it alive, so the new one cannot be given the same address and
    // pass for it.
    auto first = s.ads->_bannerView;
    s.ads->CreateBannerView();  // replaces the banner, destroying the old one first
    EXPECT_NE(s.ads->_bannerView, first);
    EXPECT_EQ(s.phases(AdFormat::Banner).size(), 1u) << "the network holds only the new banner";
    // The creating line is logged on entry, before the old view is destroyed, so it comes first
    // although the destruction happens before the new view is made.
    EXPECT_EQ(s.adLines(), (std::vector<std::string>{"I Creating banner view", "I Destroying banner view."}));
    s.ads->DestroyBannerView();
    EXPECT_FALSE(s.ads->_bannerView);
    EXPECT_EQ(s.adLines(), std::vector<std::string>{"I Destroying banner view."});
    EXPECT_TRUE(s.phases(AdFormat::Banner).empty());
}

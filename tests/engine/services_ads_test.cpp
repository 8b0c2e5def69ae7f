/*
 * Drives the ads service against its simulated network, first settled by hand and then running in
 * threaded mode. In the manual tests a load or show reaches the network at once, the test decides
 * the outcome with calls such as completeLoads, earn or close, and the next world.step delivers
 * the answers to callbacks that append text to a trace. That gap lets a test look at the moment
 * between the network's answer and its delivery. The threaded test leaves the timing to short
 * delays, keeps both full-screen formats cycling and checks which thread their callbacks run on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/scene/world.h"
#include "engine/services/ads.h"

using namespace engine;
using namespace engine::ads;
using Mode = SimulatedAdNetwork::Mode;

namespace {

// A world with the simulated network in manual mode, and a trace of every
// answer the game side receives.
class ManualAds : public ::testing::Test {
protected:
    // The pointer is borrowed from the Ads system. A test that calls useSimulated again must
    // assign net again too, or it would go on steering the earlier network.
    void SetUp() override { net = &world.system<Ads>().useSimulated(Mode::Manual); }
    AdsSdk& sdk() { return world.system<Ads>().sdk(); }
    void frame() { world.step(1 / 60.0f); }

    // The callback holds the slot by reference, so the caller's variable must still exist in the
    // frame that delivers the answer. Ad and error are traced independently, which keeps an answer
    // carrying both distinct: "ad", "no ad + ..." or "ad + ...".
    template <class Ad>
    LoadCallback<Ad> keepInto(std::shared_ptr<Ad>& slot) {
        return [this, &slot](std::shared_ptr<Ad> ad, std::optional<AdError> error) {
            trace.push_back(std::string(ad ? "ad" : "no ad") + (error ? " + " + error->text() : ""));
            // An ad that arrives together with an error is traced but not kept, so the slot stays
            // null.
            if (ad && !error) slot = ad;
        };
    }
    // Goes through the whole load path. The frame is needed because completeLoads only queues the
    // answer, and it also ensures that the callback has run before the local it refers to goes
    // away. The trace is cleared so that a test sees only what follows the load; the result is
    // null if loading failed.
    std::shared_ptr<InterstitialAd> loadedInterstitial() {
        std::shared_ptr<InterstitialAd> ad;
        sdk().loadInterstitial("unit-i", sdk().newRequest(), keepInto(ad));
        net->completeLoads();
        frame();
        trace.clear();
        return ad;
    }
    std::shared_ptr<RewardedAd> loadedRewarded() {
        std::shared_ptr<RewardedAd> ad;
        sdk().loadRewarded("unit-r", sdk().newRequest(), keepInto(ad));
        net->completeLoads();
        frame();
        trace.clear();
        return ad;
    }
    // Can be called after show, since the events of a showing wait for the next frame. Calling it
    // after that frame would miss them.
    void listen(FullScreenAd& ad) {
        ad.events.onPaid = [this](const AdValue& v) { trace.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode); };
        ad.events.onImpression = [this] { trace.push_back("impression"); };
        ad.events.onClicked = [this] { trace.push_back("clicked"); };
        ad.events.onOpened = [this] { trace.push_back("opened"); };
        ad.events.onClosed = [this] { trace.push_back("closed"); };
        ad.events.onFailedToOpen = [this](const AdError& e) { trace.push_back("failed to open: " + e.message); };
    }
    // Leaves the trace empty, so each expectation covers only what came since the last one.
    std::vector<std::string> takeTrace() { return std::exchange(trace, {}); }

    World world;
    SimulatedAdNetwork* net = nullptr;
    std::vector<std::string> trace;
};

using Trace = std::vector<std::string>;

TEST_F(ManualAds, LoadAnswersByNetworkSetting) {
    struct Case {
        const char* name;
        std::function<void(SimulatedAdNetwork&)> arrange;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"fill", [](SimulatedAdNetwork&) {}, "ad"},
        {"no fill", [](SimulatedAdNetwork& n) { n.setFill(false); }, "no ad + Code: 3, Domain: simulated-ads, Message: No fill."},
        {"load error", [](SimulatedAdNetwork& n) { n.failNextLoad(); }, "no ad + Code: 2, Domain: simulated-ads, Message: Network error."},
        {"ad with error", [](SimulatedAdNetwork& n) { n.settings().loadFailure = LoadFailure::ObjectWithError; },
         "ad + Code: 1, Domain: simulated-ads, Message: Invalid request."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected answers rely on no setting carrying over: after setFill(false), the next
        // case must report its network error and not "No fill."
        net = &world.system<Ads>().useSimulated(Mode::Manual);
        c.arrange(*net);
        std::shared_ptr<RewardedAd> slot;
        sdk().loadRewarded("unit-r", sdk().newRequest(), keepInto(slot));
        // A frame alone must not settle a load in manual mode; the request stays pending until
        // completeLoads.
        frame();
        EXPECT_TRUE(trace.empty()) << "answered before the network did";
        ASSERT_EQ(net->state().pendingLoads.size(), 1u);

        // Returns how many loads it settled. The answer is then queued, and the callback runs only
        // in the frame below.
        EXPECT_EQ(net->completeLoads(), 1);
        EXPECT_TRUE(net->state().pendingLoads.empty());
        EXPECT_TRUE(trace.empty()) << "answered outside the dispatcher";
        frame();
        EXPECT_EQ(takeTrace(), Trace{c.answer});
        // Only the plain fill gets here with a slot, because keepInto drops the ad that came with
        // an error.
        if (slot) {
            EXPECT_TRUE(slot->canShow());
            ASSERT_TRUE(slot->responseInfo());
            EXPECT_NE(slot->responseInfo()->text().find("rewarded-"), std::string::npos);
        }
        // One more frame would bring out an answer that had been queued twice.
        frame();
        EXPECT_TRUE(trace.empty()) << "answered twice";
    }
}

TEST_F(ManualAds, FailNextLoadFailsOnlyOneLoad) {
    // The failure is used up by one load. Both requests are pending when completeLoads runs, and
    // the earlier one takes it while the later one fills.
    net->failNextLoad();
    std::shared_ptr<InterstitialAd> first, second;
    sdk().loadInterstitial("unit-i", sdk().newRequest(), keepInto(first));
    sdk().loadInterstitial("unit-i", sdk().newRequest(), keepInto(second));
    EXPECT_EQ(net->completeLoads(), 2);
    frame();
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
}

TEST_F(ManualAds, InterstitialShowsOnceAndCloses) {
    auto ad = loadedInterstitial();
    ASSERT_TRUE(ad);
    ad->show();
    listen(*ad);  // handlers attached right after showing still get every event
    EXPECT_FALSE(ad->canShow());
    // The network's state changes inside show itself, while the events about it are held back
    // until the frame.
    ASSERT_TRUE(net->state().showing);
    EXPECT_EQ(net->state().showing->phase, "showing");
    frame();
    // The value is in micros, millionths of the currency unit, so 1500 stands for 0.0015 USD.
    EXPECT_EQ(takeTrace(), (Trace{"opened", "impression", "paid 1500 USD"}));

    EXPECT_TRUE(net->close());
    EXPECT_FALSE(net->state().showing);
    frame();
    EXPECT_EQ(takeTrace(), Trace{"closed"});
    // With nothing showing, close reports false and queues no second event.
    EXPECT_FALSE(net->close());

    // Showing a used ad neither throws nor returns an error. The refusal arrives a frame later
    // through the handlers attached for the first showing.
    ad->show();  // used already
    frame();
    EXPECT_EQ(takeTrace(), Trace{"failed to open: The ad is not loaded or has already been shown."});
}

TEST_F(ManualAds, RewardedPaysWhenEarnedThenCloses) {
    auto ad = loadedRewarded();
    ASSERT_TRUE(ad);
    EXPECT_FALSE(net->earn()) << "nothing is showing yet";
    // Set after the load and before the show, and still used for the payout. The amount reads
    // 2.500000 in the trace because std::to_string prints six decimals.
    net->settings().rewardType = "Coin";
    net->settings().rewardAmount = 2.5;
    ad->show([this](const Reward& r) { trace.push_back("earned " + r.type + " " + std::to_string(r.amount)); });
    listen(*ad);
    frame();
    // Drops the opening events, leaving only the reward and the close to compare.
    takeTrace();

    EXPECT_TRUE(net->earn());
    EXPECT_FALSE(net->earn()) << "a showing pays once";
    // The reward and the close are both queued before one frame runs, so the trace also proves
    // that they are delivered in that order.
    EXPECT_TRUE(net->close());
    frame();
    EXPECT_EQ(takeTrace(), (Trace{"earned Coin 2.500000", "closed"}));

    ad->destroy();
    EXPECT_TRUE(net->state().ads.empty());
    std::vector<std::string> kinds;
    // The network keeps its own log, apart from the trace and reaching back to the load. The two
    // refused earn calls left no entry in it, hence the single "earned".
    for (auto& e : net->takeEvents()) kinds.push_back(e.event);
    EXPECT_EQ(kinds, (Trace{"load", "loaded", "show", "opened", "impression", "paid", "earned", "closed", "destroy"}));
}

TEST_F(ManualAds, ShowingThatFailsNeverOpens) {
    struct Case {
        const char* name;
        std::function<void(SimulatedAdNetwork&)> beforeShow, afterShow;
    };
    const std::vector<Case> cases = {
        {"fail_show while opening", [](SimulatedAdNetwork&) {}, [](SimulatedAdNetwork& n) { EXPECT_TRUE(n.failShow()); }},
        {"network set to fail", [](SimulatedAdNetwork& n) { n.settings().failToShow = true; }, [](SimulatedAdNetwork&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net = &world.system<Ads>().useSimulated(Mode::Manual);
        auto ad = loadedInterstitial();
        ASSERT_TRUE(ad);
        c.beforeShow(*net);
        ad->show();
        listen(*ad);
        // Must come before the frame: failShow acts on a showing whose opening has not been
        // delivered yet, and its failure then replaces the opened event.
        c.afterShow(*net);
        frame();
        EXPECT_EQ(takeTrace(), Trace{"failed to open: The ad could not be shown."});
        EXPECT_FALSE(net->state().showing);
        // A failed showing uses the ad up just as a successful one does, and leaves nothing for
        // failShow to act on.
        EXPECT_FALSE(ad->canShow());
        EXPECT_FALSE(net->failShow());
    }
}

TEST_F(ManualAds, DestroyedAdHearsNothingMore) {
    auto ad = loadedRewarded();
    ad->show([this](const Reward&) { trace.push_back("earned"); });
    listen(*ad);
    // The reward and the opening events are already queued when destroy runs, so an empty trace
    // shows that destroying an ad also silences events still on their way.
    net->earn();
    ad->destroy();
    frame();
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(net->state().showing);
    EXPECT_FALSE(ad->canShow());
    EXPECT_FALSE(ad->responseInfo());
}

TEST_F(ManualAds, SecondAdCannotShowOverTheFirst) {
    auto interstitial = loadedInterstitial();
    auto rewarded = loadedRewarded();
    interstitial->show();
    // An empty reward callback is accepted here, as this ad never gets to pay. Only the rewarded
    // ad has listeners, so the trace holds its refusal alone while the interstitial stays on
    // screen.
    rewarded->show({});
    listen(*rewarded);
    frame();
    EXPECT_EQ(takeTrace(), Trace{"failed to open: Another ad is already showing."});
    EXPECT_EQ(net->state().showing->format, AdFormat::Interstitial);
}

TEST_F(ManualAds, BannerLoadsAndReportsItsEvents) {
    auto banner = sdk().createBanner("unit-b", AdSize::fullWidth(), AdPosition::Bottom);
    // The handlers refer to the local banner variable, so it has to outlive every frame that may
    // deliver to them.
    banner->events.onLoaded = [&] { trace.push_back("loaded " + banner->responseInfo()->text()); };
    banner->events.onFailedToLoad = [&](const AdError& e) { trace.push_back("failed " + e.message); };
    banner->events.onImpression = [&] { trace.push_back("impression"); };
    banner->events.onPaid = [&](const AdValue& v) { trace.push_back("paid " + v.currencyCode); };

    net->setFill(false);
    banner->load(sdk().newRequest());
    EXPECT_EQ(net->state().pendingLoads.size(), 1u);
    net->completeLoads();
    frame();
    EXPECT_EQ(takeTrace(), Trace{"failed No fill."});

    // The same banner can load again after a failure. A successful load brings the impression and
    // the payment in the same frame, with no show call.
    net->setFill(true);
    banner->load(sdk().newRequest());
    net->completeLoads();
    frame();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_NE(trace[0].find("loaded"), std::string::npos);
    EXPECT_EQ(trace[1], "impression");
    EXPECT_EQ(trace[2], "paid USD");

    banner->destroy();
    EXPECT_TRUE(net->state().ads.empty());
}

TEST(ThreadedAds, ManyLoadAndShowCyclesArriveOnTheMainThread) {
    World world;
    // The times are tiny so that 60 cycles of each format fit well inside the time limit below.
    SimulatedAdSettings fast;
    fast.loadLatency = 0.001f;
    fast.interstitialLength = 0.001f;
    fast.watchLength = 0.002f;
    fast.closeDelay = 0.001f;
    auto& sdk = world.system<Ads>().useSimulated(Mode::Threaded, fast);
    const auto mainThread = std::this_thread::get_id();
    // Plain ints are enough because the callbacks are expected to run inside world.step on this
    // thread; offThread counts those that do not.
    int offThread = 0, failedToOpen = 0, closedInterstitials = 0, closedRewarded = 0, earned = 0, initialized = 0;
    auto onMain = [&] {
        if (std::this_thread::get_id() != mainThread) ++offThread;
    };

    // Like the game's ad manager: show whatever loads, load again after each
    // close or failure (one format showing makes the other fail to open).
    // The manager holds its ads, one per format; handlers reach them through it.
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewarded;
    // Declared before they are assigned, so that each lambda can capture its own function by
    // reference and call it again from a handler.
    std::function<void()> loadInterstitial, loadRewarded;
    loadInterstitial = [&] {
        sdk.loadInterstitial("unit-i", sdk.newRequest(), [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) {
            onMain();
            interstitial = ad;
            ad->show();
            // Capturing the shared pointer here would make the ad own itself through its own
            // handler, and it would never be freed. Going through the outer variable avoids that
            // cycle.
            ad->events.onClosed = [&] {
                onMain();
                ++closedInterstitials;
                interstitial->destroy();
                loadInterstitial();
            };
            ad->events.onFailedToOpen = [&](const AdError&) {
                onMain();
                ++failedToOpen;
                interstitial->destroy();
                loadInterstitial();
            };
        });
    };
    loadRewarded = [&] {
        sdk.loadRewarded("unit-r", sdk.newRequest(), [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) {
            onMain();
            rewarded = ad;
            ad->show([&](const Reward&) {
                onMain();
                ++earned;
            });
            ad->events.onClosed = [&] {
                onMain();
                ++closedRewarded;
                rewarded->destroy();
                loadRewarded();
            };
            ad->events.onFailedToOpen = [&](const AdError&) {
                onMain();
                ++failedToOpen;
                rewarded->destroy();
                loadRewarded();
            };
        });
    };
    sdk.initialize([&] {
        onMain();
        ++initialized;
    });
    loadInterstitial();

    constexpr int kCycles = 60;
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool rewardedStarted = false;
    // The deadline turns a stalled cycle into failed expectations below instead of a test that
    // hangs.
    while ((closedInterstitials < kCycles || closedRewarded < kCycles) && std::chrono::steady_clock::now() < giveUp) {
        world.step(1 / 60.0f);
        // Rewarded ads start later, so the two formats also meet on screen.
        if (!rewardedStarted && closedInterstitials >= 3) {
            rewardedStarted = true;
            loadRewarded();
        }
        // Gives the simulated network time to work between frames.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Counts may pass 60, since one format keeps cycling until the other gets there too.
    EXPECT_GE(closedInterstitials, kCycles);
    EXPECT_GE(closedRewarded, kCycles);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(offThread, 0);
    // Each rewarded showing pays before it closes; the last may not have closed yet.
    EXPECT_GE(earned, closedRewarded);
    EXPECT_LE(earned, closedRewarded + 1);
}

}  // namespace

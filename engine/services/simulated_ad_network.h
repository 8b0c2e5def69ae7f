#pragma once
// An ad network that serves made-up ads behind the ads SDK interface, for the
// player without a real SDK, for tests and for the headless runner.
//
// Threaded mode: a worker thread completes loads and ends showings after the
// configured delays. Manual mode: no thread; the caller completes loads and
// earns, closes or fails the showing ad step by step. Either way the network's
// own state changes at once, on the main thread, and every answer to the game
// (load completions, earned rewards, ad events) arrives through the
// main-thread queue, at the next drain.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/ads_sdk.h"
#include "engine/services/main_thread_queue.h"

namespace engine {
class DelayedPoster;
}

namespace engine::ads {

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* formatName(AdFormat format);

enum class LoadFailure {
    None,
    Error,            // no ad, an error
    ObjectWithError,  // an ad together with an error
};

struct SimulatedAdSettings {
    float loadLatency = 1.0f;         // real seconds from a load to its answer (threaded)
    bool fill = true;                 // false: loads answer "no fill"
    LoadFailure loadFailure = LoadFailure::None;
    bool failToShow = false;          // every showing fails to open
    float interstitialLength = 3.0f;  // real seconds an interstitial stays up (threaded)
    float watchLength = 5.0f;         // real seconds of a rewarded ad until it pays (threaded)
    float closeDelay = 0.5f;          // real seconds from the reward to the close (threaded)
    std::string rewardType = "coins";
    double rewardAmount = 10;
    int64_t paidValueMicros = 1500;
    std::string currencyCode = "USD";
};

// What the network holds right now.
struct SimulatedAdState {
    struct Ad {
        std::string id;
        AdFormat format;
        std::string unitId;
        std::string phase;  // "loading", "ready", "showing", "shown", "failed"
    };
    bool initialized = false;
    std::vector<Ad> ads;           // ad objects the game holds, not destroyed
    std::vector<Ad> pendingLoads;  // loads (and banner loads) not yet answered
    std::optional<Ad> showing;     // the full-screen ad on screen
};

// One thing the network did, for the runner's event log.
struct AdEvent {
    float time = 0;  // game time
    std::string event;  // "initialize", "load", "loaded", "load_failed", "show", "opened", "impression",
                        // "paid", "earned", "closed", "failed_to_show", "destroy", "banner_created"
    AdFormat format = AdFormat::Interstitial;
    std::string id;
    std::string detail;
};

class SimulatedAdNetwork : public AdsSdk {
public:
    enum class Mode { Manual, Threaded };

    // `gameTime` stamps the recorded events.
    SimulatedAdNetwork(std::shared_ptr<MainThreadQueue> queue, Mode mode, SimulatedAdSettings settings = {},
                       std::function<float()> gameTime = {});
    ~SimulatedAdNetwork() override;

    void initialize(std::function<void()> done) override;
    void loadInterstitial(const std::string& unitId, const AdRequest& request,
                          LoadCallback<InterstitialAd> done) override;
    void loadRewarded(const std::string& unitId, const AdRequest& request, LoadCallback<RewardedAd> done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position) override;

    Mode mode() const { return mode_; }
    SimulatedAdSettings& settings();

    // Step-by-step driving. Each returns false (or 0) when there was nothing to act on.
    int completeLoads();
    void setFill(bool fill);
    void failNextLoad();  // the next answered load fails with an error
    bool earn();          // the showing rewarded ad pays
    bool close();         // the showing ad closes
    bool failShow();      // the showing ad fails to open

    SimulatedAdState state() const;
    // Events since the last take.
    std::vector<AdEvent> takeEvents();

    struct Core;

private:
    Mode mode_;
    std::shared_ptr<Core> core_;
    std::unique_ptr<DelayedPoster> worker_;
};

}  // namespace engine::ads

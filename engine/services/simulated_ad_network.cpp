/*
 * Keeps a record per ad or load in a shared Core, keyed by number, and moves it through its phases
 * as loads complete and showings start, pay and end. The ad objects handed to the game hold that
 * number and a weak pointer, and pass their calls back to Core. State changes inside the call,
 * while handlers and completions are posted to the main-thread queue and run only if Core still
 * exists. In threaded mode, timers reach the same Core methods that the manual calls use.
 */
#include "engine/services/simulated_ad_network.h"

#include <fmt/format.h>

#include <map>
#include <utility>

#include "engine/services/delayed_poster.h"

namespace engine::ads {
namespace {

constexpr const char* kDomain = "simulated-ads";
const AdError kNoFill{3, kDomain, "No fill."};
const AdError kNetworkError{2, kDomain, "Network error."};
const AdError kInvalidRequest{1, kDomain, "Invalid request."};
const AdError kShowFailed{1, kDomain, "The ad could not be shown."};
const AdError kNotReady{4, kDomain, "The ad is not loaded or has already been shown."};
const AdError kAnotherShowing{3, kDomain, "Another ad is already showing."};

// A full-screen ad goes Loading, Ready, Showing, then Shown or Failed, with no way back to Ready,
// so it shows once. A banner starts Idle, and each load takes it through Loading to Ready, or back
// to Idle on an error.
enum class Phase { Idle, Loading, Ready, Showing, Shown, Failed };

const char* phaseName(Phase p) {
    switch (p) {
        case Phase::Idle: return "idle";
        case Phase::Loading: return "loading";
        case Phase::Ready: return "ready";
        case Phase::Showing: return "showing";
        case Phase::Shown: return "shown";
        case Phase::Failed: return "failed";
    }
    return "?";
}

}  // namespace

const char* formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    return "?";
}

// Everything here runs on the main thread; the worker thread only carries
// weak references to it back through the queue.
struct SimulatedAdNetwork::Core : std::enable_shared_from_this<Core> {
    struct Record {
        Record(AdFormat f, std::string unit, Phase p) : format(f), unitId(std::move(unit)), phase(p) {}
        AdFormat format;
        std::string unitId;
        Phase phase;
        bool earned = false;
        bool showFailed = false;
        bool hasAd = false;  // a load filled (or gave an ad with an error)
        std::weak_ptr<FullScreenAd> fullScreen;
        std::weak_ptr<BannerView> banner;
        LoadCallback<InterstitialAd> interstitialDone;
        LoadCallback<RewardedAd> rewardedDone;
        std::function<void(const Reward&)> earnedCallback;
    };

    std::shared_ptr<MainThreadQueue> queue;
    DelayedPoster* worker = nullptr;  // threaded mode only
    SimulatedAdSettings settings;
    std::function<float()> gameTime;
    bool initialized = false;
    bool failNext = false;
    int nextId = 1;
    // Pointers from find() survive inserts, since map nodes stay in place, but not the erase of
    // their own record.
    std::map<int, Record> records;
    std::optional<int> showing;
    std::vector<AdEvent> events;

    Record* find(int n) {
        auto it = records.find(n);
        return it == records.end() ? nullptr : &it->second;
    }
    static std::string idText(AdFormat format, int n) { return fmt::format("{}-{}", formatName(format), n); }

    // Stamps the time of the call, so an event noted from a queued delivery carries the time of
    // the drain, not of the state change behind it.
    void note(std::string event, AdFormat format, int n, std::string detail = {}) {
        events.push_back({gameTime ? gameTime() : 0.0f, std::move(event), format, idText(format, n), std::move(detail)});
    }

    // The lock taken at the drain also keeps Core alive while fn runs, even if fn leads to the
    // network's destruction.
    void deliver(std::function<void(Core&)> fn) {
        queue->post([weak = weak_from_this(), fn = std::move(fn)] {
            if (auto core = weak.lock()) fn(*core);
        });
    }
    // Does nothing in manual mode. The worker posts to the queue, so fn still runs on the main
    // thread.
    void later(double seconds, std::function<void(Core&)> fn) {
        if (!worker) return;
        worker->after(seconds, [weak = weak_from_this(), fn = std::move(fn)] {
            if (auto core = weak.lock()) fn(*core);
        });
    }

    // An event of ad n, delivered unless the ad was destroyed meanwhile (or
    // failed to show, for the events of a showing that never opened).
    template <class Ad>
    void deliverEvent(int n, std::string event, std::string detail, bool skipIfShowFailed,
                      std::function<void(Ad&)> call) {
        deliver([n, event = std::move(event), detail = std::move(detail), skipIfShowFailed, call](Core& core) {
            Record* r = core.find(n);
            if (!r || (skipIfShowFailed && r->showFailed)) return;
            std::shared_ptr<Ad> ad;
            if constexpr (std::is_same_v<Ad, BannerView>) ad = r->banner.lock();
            else ad = r->fullScreen.lock();
            // Noted even when the game has let go of the ad object. This is the last use of r, as
            // the handler may destroy the ad and so erase the record.
            core.note(event, r->format, n, detail);
            if (ad) call(*ad);
        });
    }

    std::optional<ResponseInfo> responseInfo(int n) {
        Record* r = find(n);
        if (!r || !r->hasAd) return std::nullopt;
        return ResponseInfo{"sim-" + idText(r->format, n), "SimulatedAdNetwork"};
    }

    bool canShow(int n) {
        Record* r = find(n);
        return r && r->phase == Phase::Ready;
    }

    int requestLoad(AdFormat format, const std::string& unitId) {
        // The formats share one count: an interstitial followed by a banner gives interstitial-1
        // and banner-2.
        int n = nextId++;
        records.emplace(n, Record(format, unitId, Phase::Loading));
        note("load", format, n, unitId);
        later(settings.loadLatency, [n](Core& core) { core.completeLoad(n); });
        return n;
    }

    void loadBanner(int n) {
        Record* r = find(n);
        if (!r || r->phase == Phase::Loading) return;
        r->phase = Phase::Loading;
        note("load", r->format, n, r->unitId);
        later(settings.loadLatency, [n](Core& core) { core.completeLoad(n); });
    }

    template <class Ad, class Sim>
    void answerLoad(int n, Record& r, LoadCallback<Ad> done, bool withAd, std::optional<AdError> error) {
        AdFormat format = r.format;
        std::shared_ptr<Ad> ad;
        if (withAd) {
            ad = std::make_shared<Sim>(weak_from_this(), n);
            r.fullScreen = ad;
            r.hasAd = true;
            r.phase = Phase::Ready;
        }
        // Without an error there is always an ad, so hasAd was set above and responseInfo() has a
        // value to dereference.
        std::string detail = error ? error->text() : responseInfo(n)->text();
        if (!withAd) records.erase(n);  // nothing is left of a load that brought no ad
        // The lambda owns the new ad until the completion has run; after that it lives only if the
        // game kept the pointer.
        deliver([=, done = std::move(done)](Core& core) {
            core.note(error ? "load_failed" : "loaded", format, n, detail);
            if (done) done(ad, error);
        });
    }

    // Defined below the ad classes, because answerLoad() creates them and they in turn need a
    // complete Core.
    bool completeLoad(int n);
    void show(int n, std::function<void(const Reward&)> earned);
    bool earnShowing(int n);
    bool closeShowing(int n);
    bool failShowing(int n, const AdError& error);
    void destroy(int n);
};

namespace {

using Core = SimulatedAdNetwork::Core;

// The game may keep an ad longer than the network. Once Core is gone, show() does nothing,
// canShow() is false and responseInfo() is empty.
template <class Base>
class SimFullScreen : public Base {
public:
    SimFullScreen(std::weak_ptr<Core> core, int id) : core_(std::move(core)), id_(id) {}
    bool canShow() const override {
        auto core = core_.lock();
        return core && core->canShow(id_);
    }
    // Handlers often hold the ad itself; dropping them breaks that cycle. Events
    // are delivered through copies of the handlers, so a handler may destroy its ad.
    void destroy() override {
        if (auto core = core_.lock()) core->destroy(id_);
        this->events = {};
    }
    std::optional<ResponseInfo> responseInfo() const override {
        auto core = core_.lock();
        return core ? core->responseInfo(id_) : std::nullopt;
    }

protected:
    std::weak_ptr<Core> core_;
    int id_;
};

class SimInterstitial final : public SimFullScreen<InterstitialAd> {
public:
    using SimFullScreen::SimFullScreen;
    void show() override {
        if (auto core = core_.lock()) core->show(id_, {});
    }
};

class SimRewarded final : public SimFullScreen<RewardedAd> {
public:
    using SimFullScreen::SimFullScreen;
    void show(std::function<void(const Reward&)> earned) override {
        if (auto core = core_.lock()) core->show(id_, std::move(earned));
    }
};

class SimBanner final : public BannerView {
public:
    SimBanner(std::weak_ptr<Core> core, int id) : core_(std::move(core)), id_(id) {}
    void load(const AdRequest&) override {
        if (auto core = core_.lock()) core->loadBanner(id_);
    }
    void destroy() override {
        if (auto core = core_.lock()) core->destroy(id_);
        events = {};
    }
    std::optional<ResponseInfo> responseInfo() const override {
        auto core = core_.lock();
        return core ? core->responseInfo(id_) : std::nullopt;
    }

private:
    std::weak_ptr<Core> core_;
    int id_;
};

}  // namespace

// Answers a load with the outcome the settings give now, not at the request. Returns false if
// nothing is loading under n, so a timer arriving after a manual completeLoads() does not answer
// an interstitial twice.
bool Core::completeLoad(int n) {
    Record* r = find(n);
    if (!r || r->phase != Phase::Loading) return false;

    bool withAd = true;
    std::optional<AdError> error;
    // The first match wins: with failNext set, loadFailure None and fill false, this load reports
    // a network error and the next one no fill.
    if (failNext) {
        failNext = false;
        withAd = false;
        error = kNetworkError;
    } else if (settings.loadFailure == LoadFailure::Error) {
        withAd = false;
        error = kNetworkError;
    } else if (settings.loadFailure == LoadFailure::ObjectWithError) {
        error = kInvalidRequest;
    } else if (!settings.fill) {
        withAd = false;
        error = kNoFill;
    }

    switch (r->format) {
        case AdFormat::Interstitial:
            // The callback is moved into a parameter before answerLoad() runs, so it survives the
            // erase of the record.
            answerLoad<InterstitialAd, SimInterstitial>(n, *r, std::move(r->interstitialDone), withAd, error);
            break;
        case AdFormat::Rewarded:
            answerLoad<RewardedAd, SimRewarded>(n, *r, std::move(r->rewardedDone), withAd, error);
            break;
        case AdFormat::Banner:
            // A banner has no use for an ad that came with an error.
            if (error) {
                r->phase = Phase::Idle;
                deliverEvent<BannerView>(n, "load_failed", error->text(), false, [e = *error](BannerView& b) {
                    if (auto h = b.events.onFailedToLoad) h(e);
                });
            } else {
                r->phase = Phase::Ready;
                r->hasAd = true;
                deliverEvent<BannerView>(n, "loaded", responseInfo(n)->text(), false, [](BannerView& b) {
                    if (auto h = b.events.onLoaded) h();
                });
                deliverEvent<BannerView>(n, "impression", {}, false, [](BannerView& b) {
                    if (auto h = b.events.onImpression) h();
                });
                AdValue value{settings.paidValueMicros, settings.currencyCode};
                deliverEvent<BannerView>(n, "paid", fmt::format("{} {}", value.valueMicros, value.currencyCode), false,
                                         [value](BannerView& b) {
                                             if (auto h = b.events.onPaid) h(value);
                                         });
            }
            break;
    }
    return true;
}

// Starts a showing, or reports a refusal through onFailedToOpen. A refusal leaves the phase alone,
// so a ready ad turned away by another showing can be tried again once that one ends.
void Core::show(int n, std::function<void(const Reward&)> earned) {
    Record* r = find(n);
    if (!r) return;
    note("show", r->format, n);
    if (r->phase != Phase::Ready || (showing && *showing != n)) {
        const AdError& error = r->phase != Phase::Ready ? kNotReady : kAnotherShowing;
        deliverEvent<FullScreenAd>(n, "failed_to_show", error.text(), false, [error](FullScreenAd& ad) {
            if (auto h = ad.events.onFailedToOpen) h(error);
        });
        return;
    }
    r->phase = Phase::Showing;
    r->earnedCallback = std::move(earned);
    // Set before failShowing() is called, as that acts only on the ad in this slot.
    showing = n;
    if (settings.failToShow) {
        failShowing(n, kShowFailed);
        return;
    }
    deliverEvent<FullScreenAd>(n, "opened", {}, true, [](FullScreenAd& ad) {
        if (auto h = ad.events.onOpened) h();
    });
    deliverEvent<FullScreenAd>(n, "impression", {}, true, [](FullScreenAd& ad) {
        if (auto h = ad.events.onImpression) h();
    });
    AdValue value{settings.paidValueMicros, settings.currencyCode};
    deliverEvent<FullScreenAd>(n, "paid", fmt::format("{} {}", value.valueMicros, value.currencyCode), true,
                               [value](FullScreenAd& ad) {
                                   if (auto h = ad.events.onPaid) h(value);
                               });
    if (r->format == AdFormat::Rewarded) {
        // Both delays count from now: with the defaults the reward comes at 5 s and the close at 5
        // + 0.5 = 5.5 s. If the ad closes before 5 s, the first timer finds it no longer showing
        // and pays nothing.
        later(settings.watchLength, [n](Core& core) { core.earnShowing(n); });
        later(settings.watchLength + settings.closeDelay, [n](Core& core) { core.closeShowing(n); });
    } else {
        later(settings.interstitialLength, [n](Core& core) { core.closeShowing(n); });
    }
}

// Pays a rewarded ad once. An empty showing compares unequal to n, so that check also covers
// nothing being on screen.
bool Core::earnShowing(int n) {
    Record* r = find(n);
    if (!r || showing != n || r->format != AdFormat::Rewarded || r->earned) return false;
    r->earned = true;
    Reward reward{settings.rewardType, settings.rewardAmount};
    deliver([n, reward, earned = r->earnedCallback](Core& core) {
        // An ad destroyed between earning and the drain neither pays nor logs.
        if (!core.find(n)) return;
        core.note("earned", AdFormat::Rewarded, n, fmt::format("{} {}", reward.type, reward.amount));
        if (earned) earned(reward);
    });
    return true;
}

// Frees the slot at once, so another ad may show before onClosed of this one is delivered. Whether
// the reward was earned makes no difference.
bool Core::closeShowing(int n) {
    Record* r = find(n);
    if (!r || showing != n) return false;
    r->phase = Phase::Shown;
    showing.reset();
    deliverEvent<FullScreenAd>(n, "closed", {}, false, [](FullScreenAd& ad) {
        if (auto h = ad.events.onClosed) h();
    });
    return true;
}

// Called by show() itself when failToShow is set, or later through failShow(). Setting showFailed
// holds back the opened, impression and paid events still queued; those already delivered stand.
bool Core::failShowing(int n, const AdError& error) {
    Record* r = find(n);
    if (!r || showing != n) return false;
    r->phase = Phase::Failed;
    r->showFailed = true;
    showing.reset();
    deliverEvent<FullScreenAd>(n, "failed_to_show", error.text(), false, [error](FullScreenAd& ad) {
        if (auto h = ad.events.onFailedToOpen) h(error);
    });
    return true;
}

// Takes effect at once: queued ad events, an undelivered reward and pending timers for this number
// find no record later. A second call does nothing, not even log. The note comes first because it
// reads the record.
void Core::destroy(int n) {
    Record* r = find(n);
    if (!r) return;
    note("destroy", r->format, n);
    if (showing == n) showing.reset();
    records.erase(n);
}

SimulatedAdNetwork::SimulatedAdNetwork(std::shared_ptr<MainThreadQueue> queue, Mode mode,
                                       SimulatedAdSettings settings, std::function<float()> gameTime)
    : mode_(mode), core_(std::make_shared<Core>()) {
    core_->queue = queue;
    core_->settings = std::move(settings);
    core_->gameTime = std::move(gameTime);
    if (mode == Mode::Threaded) {
        worker_ = std::make_unique<DelayedPoster>(std::move(queue));
        core_->worker = worker_.get();
    }
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // Core can outlive this object while a queued callback holds it locked, so later() must find
    // no worker rather than a freed one.
    core_->worker = nullptr;
    worker_.reset();  // joins the thread before the state it points back to goes
}

SimulatedAdSettings& SimulatedAdNetwork::settings() { return core_->settings; }

void SimulatedAdNetwork::initialize(std::function<void()> done) {
    core_->initialized = true;
    // Written directly, not through note(), because the event belongs to no ad: the id stays empty
    // and the format is a filler.
    core_->events.push_back({core_->gameTime ? core_->gameTime() : 0.0f, "initialize", AdFormat::Interstitial, "", ""});
    core_->deliver([done = std::move(done)](Core&) {
        if (done) done();
    });
}

void SimulatedAdNetwork::loadInterstitial(const std::string& unitId, const AdRequest&,
                                          LoadCallback<InterstitialAd> done) {
    int n = core_->requestLoad(AdFormat::Interstitial, unitId);
    // Storing the callback after the request is in time even at zero latency: the worker answers
    // through the queue, which is drained on this thread.
    core_->find(n)->interstitialDone = std::move(done);
}

void SimulatedAdNetwork::loadRewarded(const std::string& unitId, const AdRequest&, LoadCallback<RewardedAd> done) {
    int n = core_->requestLoad(AdFormat::Rewarded, unitId);
    core_->find(n)->rewardedDone = std::move(done);
}

std::shared_ptr<BannerView> SimulatedAdNetwork::createBanner(const std::string& unitId, AdSize size,
                                                             AdPosition position) {
    int n = core_->nextId++;
    auto banner = std::make_shared<SimBanner>(core_, n);
    Core::Record record(AdFormat::Banner, unitId, Phase::Idle);
    record.banner = banner;
    core_->records.emplace(n, std::move(record));
    std::string where = size.smart ? "smart" : fmt::format("{}x{}", size.width, size.height);
    core_->note("banner_created", AdFormat::Banner, n,
                fmt::format("{} {} at position {}", unitId, where, static_cast<int>(position)));
    return banner;
}

int SimulatedAdNetwork::completeLoads() {
    // Numbers are gathered first because completeLoad() may erase records, which would break a
    // loop over the map. Loads requested by the completions wait for the next call, since
    // completions run only at a drain.
    std::vector<int> pending;
    for (auto& [n, r] : core_->records)
        if (r.phase == Phase::Loading) pending.push_back(n);
    for (int n : pending) core_->completeLoad(n);
    return static_cast<int>(pending.size());
}

// Applies to pending loads too, since fill is read when a load is answered.
void SimulatedAdNetwork::setFill(bool fill) { core_->settings.fill = fill; }
void SimulatedAdNetwork::failNextLoad() { core_->failNext = true; }
bool SimulatedAdNetwork::earn() { return core_->showing && core_->earnShowing(*core_->showing); }
bool SimulatedAdNetwork::close() { return core_->showing && core_->closeShowing(*core_->showing); }
bool SimulatedAdNetwork::failShow() { return core_->showing && core_->failShowing(*core_->showing, kShowFailed); }

SimulatedAdState SimulatedAdNetwork::state() const {
    SimulatedAdState out;
    out.initialized = core_->initialized;
    for (auto& [n, r] : core_->records) {
        SimulatedAdState::Ad ad{Core::idText(r.format, n), r.format, r.unitId, phaseName(r.phase)};
        if (r.phase == Phase::Loading) out.pendingLoads.push_back(ad);
        // A loading full-screen ad has no object yet, so it appears only in pendingLoads; a
        // loading banner that is still held appears in both lists.
        bool held = r.format == AdFormat::Banner ? !r.banner.expired() : !r.fullScreen.expired();
        if (held) out.ads.push_back(ad);
        if (core_->showing == n) out.showing = ad;
    }
    return out;
}

std::vector<AdEvent> SimulatedAdNetwork::takeEvents() { return std::exchange(core_->events, {}); }

}  // namespace engine::ads

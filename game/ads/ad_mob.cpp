/*
 * Drives interstitial, rewarded and banner ads from one component that survives scene loads.
 * Screens reach it through the two operations that onCreate installs in AdRequests. Each
 * full-screen kind has one slot that cycles through load, show and reload: the load callback fills
 * it, showing attaches the event handlers, and the closed or failed-to-open event starts the next
 * load. The ad callbacks pass through handler(), which drops them once the manager is gone. An
 * earned reward ends in Reward_Set, where the saved Ad_Count picks the outcome to pay.
 */
#include "game/ads/ad_mob.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/services/ads.h"
#include "engine/ui/button.h"
#include "game/core/ad_requests.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/menus/game_canvas.h"

using namespace engine::ads;

engine::Ref<Ad_Mob> Ad_Mob::Instance;

// Only these names are registered. Instance, _bannerView and the two private ad slots are not, so
// code alone fills them.
LONGSHOT_REGISTER_COMPONENT(Ad_Mob) {
    type.field("Banner_ID", &Ad_Mob::Banner_ID)
        .field("Interstial_ID", &Ad_Mob::Interstial_ID)
        .field("Rewarded_ID", &Ad_Mob::Rewarded_ID)
        .field("game_Canvas", &Ad_Mob::game_Canvas)
        .op("LoadLoadInterstitialAd", &Ad_Mob::LoadLoadInterstitialAd)
        .op("LoadRewardedAd", &Ad_Mob::LoadRewardedAd)
        .op("ShowInterstitialAd", &Ad_Mob::ShowInterstitialAd)
        .op("ShowRewardedAd", &Ad_Mob::ShowRewardedAd)
        .op("Reward_Set", &Ad_Mob::Reward_Set)
        .op("CreateBannerView", &Ad_Mob::CreateBannerView)
        .op("DestroyBannerView", &Ad_Mob::DestroyBannerView)
        .op("LoadAd", &Ad_Mob::LoadAd);
}

namespace {

// A prefix and the text form of an object that may be absent.
template <class T>
std::string withText(const char* prefix, const std::optional<T>& thing) {
    // An absent value leaves the bare prefix, as when a load delivers neither an ad nor an error.
    return thing ? prefix + thing->text() : std::string(prefix);
}

bool adsRemoved(engine::World& world) { return keys::read(world, keys::Remove_Ad) != 0; }

}  // namespace

// The auto return type means this definition must stand above every use. The name is kept as a
// bare pointer, so pass a string literal, which outlives a late callback. The generic parameter
// pack lets one wrapper fit events with no arguments as well as load results with two. Arguments
// are handed on as lvalues, so an fn that takes its ad by value gets its own copy and may move it
// into a slot.
template <class F>
auto Ad_Mob::handler(const char* operation, F fn) {
    return [self = engine::Ref<Ad_Mob>(this), operation, fn](auto&&... args) {
        if (Ad_Mob* manager = self.get()) manager->guarded(operation, [&] { fn(*manager, args...); });
    };
}

AdsSdk& Ad_Mob::sdk() const { return world().system<engine::Ads>().sdk(); }

void Ad_Mob::onCreate() {
    // Leaving before the AdRequests lines below keeps the installed operations and Instance with
    // the first manager.
    if (Instance) {
        // A manager that a reloaded scene brings along never takes over.
        scene().destroy(gameObject());
        return;
    }
    Instance.reset(this);
    gameObject().markSurvivesLoad();

    // The win and failure screens ask through this; it outlives scenes as the manager does.
    world().system<AdRequests>().showInterstitial = [] {
        // Looks the manager up at call time and does nothing if it is gone. The guard logs a
        // failure instead of passing it to the screen that asked.
        if (Ad_Mob* manager = Instance.get()) manager->guarded("ShowInterstitialAd", [manager] { manager->ShowInterstitialAd(); });
    };
    // Unlike the interstitial request this one is not guarded, so a failure reaches the caller.
    // The payee is stored before the show because Reward_Set reads game_Canvas when the reward is
    // earned.
    world().system<AdRequests>().showRewarded = [](engine::Ref<Game_Canvas> payee) {
        Ad_Mob& manager = *Instance;
        manager.game_Canvas = std::move(payee);
        manager.ShowRewardedAd();
    };
}

void Ad_Mob::onLevelStart() {
    if (Instance.get() != this) return;  // on its way out
    sdk().initialize([] {});
    // Remove_Ad stops interstitials and banners only; the rewarded ad below loads either way.
    if (!adsRemoved(world())) LoadLoadInterstitialAd();
    LoadRewardedAd();
}

// Empties the slot before asking for a new ad, so until the callback delivers one,
// ShowInterstitialAd reports that no ad is ready.
void Ad_Mob::LoadLoadInterstitialAd() {
    if (_interstitialAd) {
        _interstitialAd->destroy();
        _interstitialAd.reset();
    }
    engine::log::info("Loading the interstitial ad.");
    sdk().loadInterstitial(Interstial_ID, sdk().newRequest(),
                           handler("interstitial load", [](Ad_Mob& self, std::shared_ptr<InterstitialAd> ad,
                                                           std::optional<AdError> error) {
                               // A missing ad counts as a failure even without an error. The slot
                               // is left as it is and no new load starts from here.
                               if (!ad || error) {
                                   engine::log::error(withText("interstitial ad failed to load an ad with error : ", error));
                                   return;
                               }
                               engine::log::info(withText("Interstitial ad loaded with response : ", ad->responseInfo()));
                               // A slot gives up its old ad before it takes a new one.
                               if (self._interstitialAd && self._interstitialAd != ad) self._interstitialAd->destroy();
                               self._interstitialAd = std::move(ad);
                           }));
}

void Ad_Mob::LoadRewardedAd() {
    if (_rewardedAd) {
        _rewardedAd->destroy();
        _rewardedAd.reset();
    }
    engine::log::info("Loading the rewarded ad.");
    sdk().loadRewarded(Rewarded_ID, sdk().newRequest(),
                       handler("rewarded load", [](Ad_Mob& self, std::shared_ptr<RewardedAd> ad,
                                                   std::optional<AdError> error) {
                           if (!ad || error) {
                               engine::log::error(withText("Rewarded ad failed to load an ad with error : ", error));
                               return;
                           }
                           engine::log::info(withText("Rewarded ad loaded with response : ", ad->responseInfo()));
                           // Matters when two loads overlap: the second result replaces the first,
                           // which is destroyed here. The comparison keeps an ad that is delivered
                           // twice from being destroyed while the slot still holds it.
                           if (self._rewardedAd && self._rewardedAd != ad) self._rewardedAd->destroy();
                           self._rewardedAd = std::move(ad);
                       }));
}

// Remove_Ad is checked again here because it may have been set after an ad was already loaded.
void Ad_Mob::ShowInterstitialAd() {
    if (adsRemoved(world())) return;
    if (!_interstitialAd || !_interstitialAd->canShow()) {
        engine::log::error("Interstitial ad is not ready yet.");
        return;
    }
    engine::log::info("Showing interstitial ad.");
    _interstitialAd->show();
    RegisterEventHandlers(*_interstitialAd);
}

// With no ad ready this returns without a log line or a payout, and Ad_Count keeps its value.
void Ad_Mob::ShowRewardedAd() {
    if (!_rewardedAd || !_rewardedAd->canShow()) return;
    // The type and amount from the SDK are only logged; what the player gets depends on Ad_Count
    // alone.
    _rewardedAd->show(handler("rewarded ad earned", [](Ad_Mob& self, const Reward& reward) {
        engine::log::info("Rewarded ad rewarded the user. Type: {}, amount: {}.", reward.type, reward.amount);
        self.Reward_Set();
    }));
    RegisterEventHandlers(*_rewardedAd);
}

// Handlers belong to one ad object, so each newly loaded ad needs its own set.
void Ad_Mob::RegisterEventHandlers(InterstitialAd& ad) {
    FullScreenEvents& e = ad.events;
    e.onPaid = handler("interstitial paid", [](Ad_Mob&, const AdValue& value) {
        engine::log::info("Interstitial ad paid {} {}.", value.valueMicros, value.currencyCode);
    });
    e.onImpression = handler("interstitial impression", [](Ad_Mob&) { engine::log::info("Interstitial ad recorded an impression."); });
    e.onClicked = handler("interstitial clicked", [](Ad_Mob&) { engine::log::info("Interstitial ad was clicked."); });
    e.onOpened = handler("interstitial opened", [](Ad_Mob&) { engine::log::info("Interstitial ad full screen content opened."); });
    e.onClosed = handler("interstitial closed", [](Ad_Mob& self) {
        self.LoadLoadInterstitialAd();
        engine::log::info("Interstitial ad full screen content closed.");
    });
    e.onFailedToOpen = handler("interstitial failed to open", [](Ad_Mob& self, const AdError& error) {
        self.LoadLoadInterstitialAd();
        engine::log::error("Interstitial ad failed to open full screen content with error : " + error.text());
    });
}

void Ad_Mob::RegisterEventHandlers(RewardedAd& ad) {
    FullScreenEvents& e = ad.events;
    e.onPaid = handler("rewarded paid", [](Ad_Mob&, const AdValue& value) {
        engine::log::info("Rewarded ad paid {} {}.", value.valueMicros, value.currencyCode);
    });
    e.onImpression = handler("rewarded impression", [](Ad_Mob&) { engine::log::info("Rewarded ad recorded an impression."); });
    e.onClicked = handler("rewarded clicked", [](Ad_Mob&) { engine::log::info("Rewarded ad was clicked."); });
    // Ad_Count 1 is the value that Reward_Set pays through Win_Ad_Rewarded; with any other value
    // the button is left alone.
    e.onOpened = handler("rewarded opened", [](Ad_Mob& self) {
        // Watching for the win reward: the button cannot start a second ad.
        if (keys::read(self.world(), keys::Ad_Count) == 1) GameManager::Instance->Win_Ad_btn->interactable = false;
        engine::log::info("Rewarded ad full screen content opened.");
    });
    e.onClosed = handler("rewarded closed", [](Ad_Mob& self) {
        engine::log::info("Rewarded ad full screen content closed.");
        self.LoadRewardedAd();
    });
    e.onFailedToOpen = handler("rewarded failed to open", [](Ad_Mob& self, const AdError& error) {
        engine::log::error("Rewarded ad failed to open full screen content with error : " + error.text());
        self.LoadRewardedAd();
    });
}

// Pays at most once per request, since both branches set Ad_Count back to 0 and a 0 pays nothing.
// With 1 the count is cleared after the win payout, so Win_Ad_Rewarded still runs with 1 stored;
// with 2 it is cleared first, so Ads_Watch_Mission_Failed runs with 0.
void Ad_Mob::Reward_Set() {
    int pending = keys::read(world(), keys::Ad_Count);
    if (pending == 1) {
        game_Canvas->Win_Ad_Rewarded();
        keys::write(world(), keys::Ad_Count, 0);
    } else if (pending == 2) {
        keys::write(world(), keys::Ad_Count, 0);
        game_Canvas->Ads_Watch_Mission_Failed();
    }
}

// Replaces any existing banner but loads nothing; LoadAd does that. The listeners go on last
// because they need the new view.
void Ad_Mob::CreateBannerView() {
    engine::log::info("Creating banner view");
    if (_bannerView) DestroyBannerView();
    _bannerView = sdk().createBanner(Banner_ID, AdSize::fullWidth(), AdPosition::Bottom);
    ListenToAdEvents();
}

void Ad_Mob::DestroyBannerView() {
    if (!_bannerView) return;
    engine::log::info("Destroying banner view.");
    _bannerView->destroy();
    _bannerView.reset();
}

// Reuses the current banner if there is one, so repeated calls load new content into the same
// view.
void Ad_Mob::LoadAd() {
    if (adsRemoved(world())) return;
    if (!_bannerView) CreateBannerView();
    AdRequest request = sdk().newRequest();
    engine::log::info("Loading banner ad.");
    _bannerView->load(request);
}

void Ad_Mob::ListenToAdEvents() {
    BannerEvents& e = _bannerView->events;
    e.onLoaded = handler("banner loaded", [](Ad_Mob& self) {
        // The banner may have been destroyed before this event arrives; the log line then ends
        // after its prefix.
        std::optional<ResponseInfo> info = self._bannerView ? self._bannerView->responseInfo() : std::nullopt;
        engine::log::info(withText("Banner view loaded an ad with response : ", info));
    });
    e.onFailedToLoad = handler("banner failed to load", [](Ad_Mob&, const AdError& error) {
        engine::log::error("Banner view failed to load an ad with error : " + error.text());
    });
    e.onPaid = handler("banner paid", [](Ad_Mob&, const AdValue& value) {
        engine::log::info("Banner view paid {} {}.", value.valueMicros, value.currencyCode);
    });
    e.onImpression = handler("banner impression", [](Ad_Mob&) { engine::log::info("Banner view recorded an impression."); });
    e.onClicked = handler("banner clicked", [](Ad_Mob&) { engine::log::info("Banner view was clicked."); });
    e.onOpened = handler("banner opened", [](Ad_Mob&) { engine::log::info("Banner view full screen content opened."); });
    e.onClosed = handler("banner closed", [](Ad_Mob&) { engine::log::info("Banner view full screen content closed."); });
}

void Ad_Mob::late_Call() { keys::write(world(), keys::Ad_Count, 0); }

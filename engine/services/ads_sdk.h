#pragma once
// The mobile ads SDK as the game's ad manager drives it: load interstitial
// and rewarded ads, show them, listen to their events, and place a banner.
//
// Every callback and event handler runs later on the main thread, never
// inside the call that caused it. Handlers are plain members the game sets,
// on the main thread, before the events come.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/ads_types.h"

namespace engine::ads {

// Events of an interstitial or rewarded ad.
struct FullScreenEvents {
    std::function<void(const AdValue&)> onPaid;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void(const AdError&)> onFailedToOpen;
};

struct BannerEvents {
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onFailedToLoad;
    std::function<void(const AdValue&)> onPaid;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void()> onOpened;
    std::function<void()> onClosed;
};

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    // Loaded, not yet shown, not destroyed.
    virtual bool canShow() const = 0;
    // Releases the ad; the object is not used again.
    virtual void destroy() = 0;
    virtual std::optional<ResponseInfo> responseInfo() const = 0;

    FullScreenEvents events;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    // `earned` runs once the player has watched enough to be paid.
    virtual void show(std::function<void(const Reward&)> earned) = 0;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    // Fetches an ad; the banner shows itself where placed once it has one.
    virtual void load(const AdRequest& request) = 0;
    virtual void destroy() = 0;
    virtual std::optional<ResponseInfo> responseInfo() const = 0;

    BannerEvents events;
};

// A load completes once, with an ad or none and an error or none. An ad
// together with an error counts as a failure.
template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    virtual void initialize(std::function<void()> done) = 0;
    AdRequest newRequest() const { return {}; }
    virtual void loadInterstitial(const std::string& unitId, const AdRequest& request,
                                  LoadCallback<InterstitialAd> done) = 0;
    virtual void loadRewarded(const std::string& unitId, const AdRequest& request, LoadCallback<RewardedAd> done) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
};

}  // namespace engine::ads

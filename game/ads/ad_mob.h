#pragma once
// The game's one ad manager. It registers itself when first created and then
// outlives every scene reload; managers that later scenes bring along remove
// themselves. It keeps one interstitial and one rewarded ad loaded, shows
// them when the win and failure screens ask, reloads each after its showing,
// logs every ad event, and pays an earned reward to the outcome screen that
// "Ad_Count" names.
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/services/ads_sdk.h"

class Game_Canvas;

class Ad_Mob : public engine::Component {
public:
    // The registered manager; the first one created keeps the post.
    static engine::Ref<Ad_Mob> Instance;

    std::string Banner_ID;
    std::string Interstial_ID;
    std::string Rewarded_ID;
    std::shared_ptr<engine::ads::BannerView> _bannerView;
    // Who is paid the next reward: every caller of ShowRewardedAd stores its
    // own scene's screen controller here first.
    engine::Ref<Game_Canvas> game_Canvas;

    void onCreate() override;
    void onLevelStart() override;

    void LoadLoadInterstitialAd();
    void LoadRewardedAd();
    void ShowInterstitialAd();
    void ShowRewardedAd();
    void Reward_Set();
    void CreateBannerView();
    void DestroyBannerView();
    void LoadAd();

    // The loaded ads, for the runner and tests; either may be empty.
    const std::shared_ptr<engine::ads::InterstitialAd>& interstitialAd() const { return _interstitialAd; }
    const std::shared_ptr<engine::ads::RewardedAd>& rewardedAd() const { return _rewardedAd; }

private:
    void RegisterEventHandlers(engine::ads::InterstitialAd& ad);
    void RegisterEventHandlers(engine::ads::RewardedAd& ad);
    void ListenToAdEvents();
    void late_Call();

    engine::ads::AdsSdk& sdk() const;
    // Wraps an SDK callback: it runs only while this manager lives, and a
    // failure inside it is logged as a failure of `operation`.
    template <class F>
    auto handler(const char* operation, F fn);

    std::shared_ptr<engine::ads::InterstitialAd> _interstitialAd;
    std::shared_ptr<engine::ads::RewardedAd> _rewardedAd;
};

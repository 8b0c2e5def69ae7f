#pragma once
// Where the game's screens ask for ads: an interstitial from the win and
// mission-failed screens, a rewarded ad that pays the screen asking for it.
// The ad manager installs its show operations here; until one does, an
// interstitial request is only counted and a rewarded one fails as an empty reference would.
#include <functional>
#include <utility>

#include "engine/scene/ref.h"
#include "engine/scene/system.h"

class Game_Canvas;

class AdRequests : public engine::System {
public:
    std::function<void()> showInterstitial;
    std::function<void(engine::Ref<Game_Canvas> payee)> showRewarded;
    int interstitialRequests = 0;

    void requestInterstitial() {
        ++interstitialRequests;
        if (showInterstitial) showInterstitial();
    }

    // The ad manager outlives the scene, so it is told which screen to pay.
    void requestRewarded(engine::Ref<Game_Canvas> payee) {
        if (!showRewarded) throw engine::MissingReference("empty reference to Ad_Mob.Instance");
        showRewarded(std::move(payee));
    }
};

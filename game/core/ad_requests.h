#pragma once
// Where the win and mission-failed screens ask for an interstitial ad. The ad
// manager installs its show operation here; until one does, a request is
// only counted.
#include <functional>

#include "engine/scene/system.h"

class AdRequests : public engine::System {
public:
    std::function<void()> showInterstitial;
    int interstitialRequests = 0;

    void requestInterstitial() {
        ++interstitialRequests;
        if (showInterstitial) showInterstitial();
    }
};

#pragma once
// A way to ask for a rewarded ad without naming the ad manager. The ad
// manager installs its show operation here and pays the earned reward to the
// screen controller it is handed; until one does, a request is only counted.
#include <functional>

#include "engine/scene/system.h"

class Game_Canvas;

class RewardedAdRequests : public engine::System {
public:
    std::function<void(Game_Canvas& receiver)> showRewarded;
    int rewardedRequests = 0;

    void requestRewarded(Game_Canvas& receiver) {
        ++rewardedRequests;
        if (showRewarded) showRewarded(receiver);
    }
};

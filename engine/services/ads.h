#pragma once
// The ads SDK of the running world: world().system<Ads>().sdk(). Unless
// another SDK is installed, a simulated network in manual mode serves it.
#include <memory>

#include "engine/scene/system.h"
#include "engine/services/ads_sdk.h"
#include "engine/services/simulated_ad_network.h"

namespace engine {

class Ads : public System {
public:
    explicit Ads(World& world);
    ~Ads() override;

    ads::AdsSdk& sdk();
    void use(std::unique_ptr<ads::AdsSdk> sdk);
    // Serves the ads from a simulated network on this world's dispatcher.
    ads::SimulatedAdNetwork& useSimulated(ads::SimulatedAdNetwork::Mode mode, ads::SimulatedAdSettings settings = {});
    // The simulated network, when that is what serves the ads; else nullptr.
    ads::SimulatedAdNetwork* simulated();

private:
    World& world_;
    std::unique_ptr<ads::AdsSdk> sdk_;
};

}  // namespace engine

/*
 * Owns the world's ads SDK and falls back to a simulated network, created on first access, whose
 * callbacks go through the dispatcher's queue.
 */
#include "engine/services/ads.h"

#include "engine/scene/world.h"
#include "engine/services/dispatcher.h"

namespace engine {

Ads::Ads(World& world) : world_(world) {}
Ads::~Ads() = default;

ads::AdsSdk& Ads::sdk() {
    if (!sdk_) useSimulated(ads::SimulatedAdNetwork::Mode::Manual);
    return *sdk_;
}

void Ads::use(std::unique_ptr<ads::AdsSdk> sdk) { sdk_ = std::move(sdk); }

ads::SimulatedAdNetwork& Ads::useSimulated(ads::SimulatedAdNetwork::Mode mode, ads::SimulatedAdSettings settings) {
    sdk_.reset();  // an old worker thread stops before the new network starts
    World* world = &world_;
    // The network reads game time through this function, so it follows the world's scaled clock.
    auto network = std::make_unique<ads::SimulatedAdNetwork>(world_.system<Dispatcher>().queue(), mode,
                                                             std::move(settings),
                                                             [world] { return world->clock().time; });
    auto& ref = *network;
    sdk_ = std::move(network);
    return ref;
}

// Goes through sdk(), so asking may itself create the manual simulated network.
ads::SimulatedAdNetwork* Ads::simulated() { return dynamic_cast<ads::SimulatedAdNetwork*>(&sdk()); }

}  // namespace engine

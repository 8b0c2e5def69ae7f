/*
 * Sends an impulse to the device or, without one, to a list that takeEvents() hands over and
 * empties.
 */
#include "engine/services/haptics.h"

#include <utility>

#include "engine/scene/world.h"

namespace engine {

void Haptics::heavyImpulse() {
    if (device_) device_->heavyImpulse();
    else recorded_.push_back({world_.clock().time});
}

std::vector<HapticImpulse> Haptics::takeEvents() { return std::exchange(recorded_, {}); }

}  // namespace engine

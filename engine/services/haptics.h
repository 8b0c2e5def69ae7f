#pragma once
// Vibration. The game asks for a heavy impulse; a device backend (the
// player's rumble) plays it. With no device, each impulse is recorded with
// its game time, for tests and the headless runner.
#include <memory>
#include <vector>

#include "engine/scene/system.h"

namespace engine {

class HapticDevice {
public:
    virtual ~HapticDevice() = default;
    virtual void heavyImpulse() = 0;
};

struct HapticImpulse {
    float time = 0;  // game time
};

class Haptics : public System {
public:
    explicit Haptics(World& world) : world_(world) {}

    void heavyImpulse();
    void setDevice(std::unique_ptr<HapticDevice> device) { device_ = std::move(device); }
    // Impulses recorded since the last take.
    std::vector<HapticImpulse> takeEvents();

private:
    World& world_;
    std::unique_ptr<HapticDevice> device_;
    std::vector<HapticImpulse> recorded_;
};

}  // namespace engine

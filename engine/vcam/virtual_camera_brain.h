#pragma once
// Puts the main camera where the live virtual camera with the highest
// priority says, once per frame after the late ticks: every live virtual
// camera runs its pipeline, and the winner's position, orientation and field
// of view go to the main camera's transform and lens.
#include "engine/scene/system.h"

namespace engine {

class VirtualCamera;
class World;

namespace order {
// After late ticks, before audio reads the listener's place.
inline constexpr int kVirtualCameras = 250;
}  // namespace order

class VirtualCameraBrain : public System {
public:
    int order() const override { return order::kVirtualCameras; }
    void endFrame(World& world) override;

    // The camera applied in the last frame, or null.
    VirtualCamera* activeCamera() const { return active_; }

private:
    VirtualCamera* active_ = nullptr;
};

}  // namespace engine

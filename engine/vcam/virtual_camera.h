#pragma once
// A virtual camera: a recipe for where the main camera should be. Each frame
// its pipeline builds a camera state stage by stage, starting from its own
// transform and lens:
//   Body     follow target's position + followOffset (world axes), if it has one
//   Aim      looks at the look-at target, if it has one
//   Noise    no built-in noise; a stage for extensions
//   Finalize the last stage
// After every stage each enabled extension on the same object is called, in
// component order, with the state to change. The result is written back to
// the virtual camera's own transform, and the brain hands the winner's state
// to the main camera.
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/vcam/camera_state.h"

namespace engine {

class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Vec3 followOffset{0, 0, -10};
    float fieldOfView = 60;

    // Runs the pipeline once with frame time `dt` and keeps the result.
    const CameraState& updateState(float dt);
    const CameraState& state() const { return state_; }

    // Live: enabled on an active object.
    bool isLive() const { return activeAndEnabled(); }
    // Among live cameras of equal priority the one enabled last wins.
    uint64_t enabledOrder() const { return enabledOrder_; }

    void onEnable() override;

private:
    void runExtensions(CameraStage stage, CameraState& s, float dt);

    CameraState state_;
    uint64_t enabledOrder_ = 0;
};

}  // namespace engine

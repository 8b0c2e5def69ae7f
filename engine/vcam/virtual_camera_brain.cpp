/*
 * Runs every live virtual camera's pipeline, picks a winner and copies its state to the main
 * camera.
 */
#include "engine/vcam/virtual_camera_brain.h"

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/vcam/virtual_camera.h"

namespace engine {

void VirtualCameraBrain::endFrame(World& world) {
    // Cleared first, so a frame without a live camera leaves null.
    active_ = nullptr;
    const float dt = world.clock().deltaTime;
    for (VirtualCamera* v : world.scene().findObjectsOfType<VirtualCamera>()) {
        if (!v->isLive() || v->gameObject().isDestroyed()) continue;
        v->updateState(dt);
        // Of priorities 10, 10 and 5, the later enabled 10 wins, whatever order the scene lists
        // them in.
        if (!active_ || v->priority > active_->priority ||
            (v->priority == active_->priority && v->enabledOrder() > active_->enabledOrder()))
            active_ = v;
    }
    if (!active_) return;
    Camera* main = Camera::main(world);
    if (!main) return;
    const CameraState& s = active_->state();
    main->transform().setPositionAndRotation(s.rawPosition, s.rawOrientation);
    main->fieldOfView = s.fieldOfView;
}

}  // namespace engine

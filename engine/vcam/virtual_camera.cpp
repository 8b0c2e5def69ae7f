/*
 * Builds a virtual camera's state from its transform, its targets and the extensions on its
 * object. updateState works on a local state that each stage changes in turn, then stores it and
 * writes the pose to the transform.
 */
#include "engine/vcam/virtual_camera.h"

#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/vcam/virtual_camera_brain.h"
#include "engine/vcam/virtual_camera_extension.h"

namespace engine {
namespace {
// Shared by all virtual cameras and raised before use, so the first enable gets 1 and a later one
// always ranks higher.
uint64_t gEnableCount = 0;
}

LONGSHOT_REGISTER_COMPONENT(VirtualCamera) {
    type.field("priority", &VirtualCamera::priority)
        .field("follow", &VirtualCamera::follow)
        .field("lookAt", &VirtualCamera::lookAt)
        .field("followOffset", &VirtualCamera::followOffset)
        .field("fieldOfView", &VirtualCamera::fieldOfView);
}

void VirtualCamera::onEnable() {
    enabledOrder_ = ++gEnableCount;
    world().system<VirtualCameraBrain>();
}

const CameraState& VirtualCamera::updateState(float dt) {
    CameraState s;
    s.rawPosition = transform().position();
    s.rawOrientation = transform().rotation();
    s.fieldOfView = fieldOfView;

    if (Transform* target = follow.get()) s.rawPosition = target->position() + followOffset;
    runExtensions(CameraStage::Body, s, dt);

    if (Transform* target = lookAt.get()) {
        // Aims from the position left by the Body stage, extensions included. A target at that
        // very spot gives no direction, so the orientation is kept.
        Vec3 towards = target->position() - s.rawPosition;
        if (towards.normalized() != Vec3::zero()) s.rawOrientation = Quat::lookRotation(towards);
    }
    runExtensions(CameraStage::Aim, s, dt);
    runExtensions(CameraStage::Noise, s, dt);
    runExtensions(CameraStage::Finalize, s, dt);

    state_ = s;
    transform().setPositionAndRotation(s.rawPosition, s.rawOrientation);
    return state_;
}

void VirtualCamera::runExtensions(CameraStage stage, CameraState& s, float dt) {
    // Extensions share one state by reference, so each sees the changes of those before it.
    for (VirtualCameraExtension* e : gameObject().getComponents<VirtualCameraExtension>()) {
        if (!e->enabled()) continue;
        e->guarded("PostPipelineStageCallback", [&] { e->PostPipelineStageCallback(*this, stage, s, dt); });
    }
}

}  // namespace engine

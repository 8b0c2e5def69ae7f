/*
 * Overwrites the height with m_YPosition at the Finalize stage alone, so earlier stages still work
 * with the height they computed themselves.
 */
#include "game/sniper/custom_lock_camera_y.h"

#include "engine/scene/registry.h"

LONGSHOT_REGISTER_COMPONENT(CustomLockCameraY) {
    type.field("m_YPosition", &CustomLockCameraY::m_YPosition);
}

void CustomLockCameraY::PostPipelineStageCallback(engine::VirtualCamera&, engine::CameraStage stage,
                                                  engine::CameraState& state, float) {
    if (stage == engine::CameraStage::Finalize) state.rawPosition.y = m_YPosition;
}

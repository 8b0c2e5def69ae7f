#pragma once
// A virtual-camera extension that pins the height of the camera's final
// position; x, z and the orientation stay as the pipeline made them.
#include "engine/vcam/virtual_camera_extension.h"

class CustomLockCameraY : public engine::VirtualCameraExtension {
public:
    float m_YPosition = 10;

    void PostPipelineStageCallback(engine::VirtualCamera& vcam, engine::CameraStage stage, engine::CameraState& state,
                                   float deltaTime) override;
};

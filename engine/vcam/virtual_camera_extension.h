#pragma once
// Base of components that adjust a virtual camera's result: put one on the
// same object as the VirtualCamera and override the hook, which runs after
// every pipeline stage of every frame while the extension is enabled.
#include "engine/scene/component.h"
#include "engine/vcam/camera_state.h"

namespace engine {

class VirtualCamera;

class VirtualCameraExtension : public Component {
public:
    virtual void PostPipelineStageCallback(VirtualCamera& vcam, CameraStage stage, CameraState& state,
                                           float deltaTime) = 0;
};

}  // namespace engine

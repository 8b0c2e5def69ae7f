#pragma once
// A camera gliding toward the chosen one of its viewpoints: position and
// rotation close a share of the remaining gap on every physics tick.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class CameraScript : public engine::Component {
public:
    engine::List<engine::Ref<engine::GameObject>> CameraViews;
    int CameraViewNum = 0;
    float Speed = 1;
    float RotateSpeed = 1;

    void onPhysicsTick() override;
};

#pragma once
// RotateCamera (bound by that name in content) is a small mouse-look, not the
// sniper controller (that is CameraRotate, camera_rotate.h); rotate_camera.cpp
// holds it all.
//
// Mouse-look: turns its object with the pointer-motion axes, then takes the
// main camera's pitch and yaw with no roll.
#include "engine/scene/component.h"

class RotateCamera : public engine::Component {
public:
    float MouseRotateSpeed = 80;  // degrees per unit of axis per second

    void onTick() override;
};

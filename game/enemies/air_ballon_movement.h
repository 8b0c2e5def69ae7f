#pragma once
// A decorative balloon: drifts back and forth for ever and keeps facing the
// main camera.
#include "engine/math/vec.h"
#include "engine/scene/component.h"

class Air_Ballon_Movement : public engine::Component {
public:
    engine::Vec3 Move_Value;  // local position it drifts to
    float Time = 0;           // seconds from one end to the other

    void onLevelStart() override;
    void onTick() override;
    void Air_Balloon_Move();
};

#pragma once
// Keeps an object turned toward a target: a snap at level start, then (unless
// it only snaps) a turn toward it on every physics tick at `Speed`.
#include "engine/math/quat.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class AlwaysFace : public engine::Component {
public:
    engine::Ref<engine::GameObject> Target;
    float Speed = 0;
    bool JustOnStart = false;

    void onLevelStart() override;
    void onPhysicsTick() override;

private:
    engine::Quat towardTarget() const;
};

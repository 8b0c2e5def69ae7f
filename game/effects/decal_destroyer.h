#pragma once
// Removes its object `lifeTime` seconds after level start, from a timed routine.
#include "engine/scene/component.h"
#include "engine/time/routine.h"

class DecalDestroyer : public engine::Component {
public:
    float lifeTime = 5;

    void onLevelStart() override;

private:
    engine::Routine WaitAndRemove();
};

#pragma once
// Removes its object `time` seconds after level start, even if the object is
// switched off meanwhile.
#include "engine/scene/component.h"

class DestroyAfter : public engine::Component {
public:
    float time = 5;

    void onLevelStart() override;
    // The scheduled removal, bound by name for the delayed call.
    void Remove();
};

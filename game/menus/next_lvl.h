#pragma once
// A control's way to the next level record without any reward: only the
// record index advances; the level label and the balance stay.
#include "engine/scene/component.h"

class Next_lvl : public engine::Component {
public:
    void onLevelStart() override;
    void Level_Complete();
};

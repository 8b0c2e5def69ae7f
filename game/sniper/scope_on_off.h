#pragma once
// Opens and closes the sniper scope from the play-area controls: camera move,
// player-model turn and trigger, control swap and scope view. Everything it
// switches lives in the game manager.
#include "engine/scene/component.h"

class ScopeONOFF : public engine::Component {
public:
    void Start() override;
    void ScopeOpen();
    void ScopeClose();
};

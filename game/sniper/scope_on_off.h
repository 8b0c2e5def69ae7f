#pragma once
// Opens and closes the sniper scope from the play-area controls: camera move,
// player-model turn and trigger, control swap and scope view. Everything it
// switches lives in the game manager.
#include "engine/scene/component.h"

class GameManager;

class ScopeONOFF : public engine::Component {
public:
    void onLevelStart() override;
    void ScopeOpen();
    void ScopeClose();

    // The moves that close the scope, shared by the close control and the
    // shot: the controls swap back, the camera moves back, the player model
    // turns away with "Idle" and the scope view goes off.
    static void closingMoves(GameManager& gm);
};

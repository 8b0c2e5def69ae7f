#pragma once
// Keeps a menu button moving to catch the eye: a shake left and right, a hop
// up and settle, a short rest, and again, for as long as the scene lives.
// GameManager.ShowButton is hidden during the hop.
#include "engine/scene/component.h"

class ButtonMovement : public engine::Component {
public:
    // Set in the scene to start the loop at level start; otherwise the loop
    // waits for a binding to call OnMoveAxis the first time.
    bool Move_At_Level_Start = false;

    void onLevelStart() override;
    // One cycle of the loop; the cycle schedules the next one itself.
    void OnMoveAxis();
};

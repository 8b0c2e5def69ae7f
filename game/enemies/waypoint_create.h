#pragma once
// A path root: keeps its path's points in the order its children were first
// seen (path points, and alert points tagged "Alert_Point") and draws the path
// in the scene view.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class WaypointCreate : public engine::Component {
public:
    engine::List<engine::Ref<engine::GameObject>> waypoint;

    // Without a design-time tool the list is completed from the children when
    // the level is placed, so the enemies read it at their level start.
    void onCreate() override;
    void onGizmos() override;

private:
    void appendNewChildren();
};

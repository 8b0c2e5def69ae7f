#include "game/enemies/waypoint_create.h"

#include "engine/render/gizmos.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"

using engine::Color;
using engine::Gizmos;

void WaypointCreate::onCreate() { appendNewChildren(); }

void WaypointCreate::appendNewChildren() {
    for (engine::Transform* child : transform().children()) {
        engine::Ref<engine::GameObject> c(&child->gameObject());
        if (!waypoint.contains(c)) waypoint.add(c);
    }
}

// New children join the list before drawing, so a single pass already draws
// the lines between them.
void WaypointCreate::onGizmos() {
    appendNewChildren();
    const auto& children = transform().children();
    for (size_t k = 0; k < children.size(); ++k) {
        Gizmos::color = Color(0, 1, 1, 1);
        Gizmos::drawWireSphere(children[k]->position(), 1);
        // A listed child that was deleted leaves an empty entry: no line to or from it.
        if (k + 1 < waypoint.size() && waypoint[k] && waypoint[k + 1]) {
            Gizmos::color = Color(1, 0, 0, 1);
            Gizmos::drawLine(waypoint[k]->transform().position(), waypoint[k + 1]->transform().position());
        }
    }
}

LONGSHOT_REGISTER_COMPONENT(WaypointCreate) {
    type.field("waypoint", &WaypointCreate::waypoint);
}

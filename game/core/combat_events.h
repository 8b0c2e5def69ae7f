#pragma once
// What the fight did this frame, for the interface to show: the sniper's shot
// says where it landed and whether it killed, the enemies' fire says where the
// shot or rocket that hurt the player came from. The combat HUD and the
// impact effects read the events; they are cleared at the end of every
// frame. Game rules never read them.
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/system.h"

enum class ShotLanded { Head, Body, Scenery };

struct CombatEvents : engine::System {
    struct Shot {
        ShotLanded where = ShotLanded::Scenery;
        bool killed = false;
        // Where it struck, the struck surface's normal (toward the shooter) and
        // the struck collider's tag. A shot that only sets off the final bullet
        // has no impact of its own: the bullet reports its own when it arrives.
        bool impact = true;
        engine::Vec3 point, normal;
        std::string surface;
    };
    int fired = 0;  // the sniper's shots this frame, whatever they hit
    std::vector<Shot> shots;
    std::vector<engine::Vec3> hurtFrom;  // world positions

    void clear() {
        fired = 0;
        shots.clear();
        hurtFrom.clear();
    }
    void endFrame(engine::World&) override { clear(); }
    void sceneUnloading(engine::World&) override { clear(); }
};

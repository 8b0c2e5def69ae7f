#pragma once
// What the fight did this frame, for the interface to show: the sniper's shot
// says where it landed and whether it killed, the enemies' fire says where the
// shot or rocket that hurt the player came from. The combat HUD takes the
// events every frame; game rules never read them.
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/system.h"

enum class ShotLanded { Head, Body, Scenery };

struct CombatEvents : engine::System {
    struct Shot {
        ShotLanded where = ShotLanded::Scenery;
        bool killed = false;
    };
    std::vector<Shot> shots;
    std::vector<engine::Vec3> hurtFrom;  // world positions

    void sceneUnloading(engine::World&) override {
        shots.clear();
        hurtFrom.clear();
    }
};

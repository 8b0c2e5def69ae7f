#pragma once
// How a sound placed in the world reaches the listener (the main camera):
// quieter with distance, to the side it comes from, and duller far away, the
// way air takes the highs off a distant shot.
//   Listener ear = Listener::of(world);
//   Hearing h = hear(ear, sourcePosition, {.minDistance = 25});
#include "engine/math/vec.h"

namespace engine {

class World;

struct Listener {
    bool present = false;  // no camera: placed sounds play as if at the ear
    Vec3 position;
    Vec3 right{1, 0, 0};

    // The main camera, else the enabled camera drawn last.
    static Listener of(World& world);
};

struct Falloff {
    float minDistance = 10;   // metres: full loudness this close
    float maxDistance = 500;  // metres: no quieter beyond
};

struct Hearing {
    float left = 1, right = 1;  // gain per output side
    float cutoff = 0;           // Hz of the distance low-pass, 0 for none
};

// Inverse-distance fall-off between the two distances, a balance-law pan
// (centre keeps both sides at full gain; a source hard to one side leaves the
// far ear a fifth of it) and a low-pass that closes from 20 kHz with distance.
Hearing hear(const Listener& ear, Vec3 source, Falloff falloff);

}  // namespace engine

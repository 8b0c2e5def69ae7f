#pragma once
// How much the renderer spends per frame: set by the player's options and
// capped by the front end (`longshot --quality low` allows no shadows, whatever
// the options say); kept across scene loads.
#include "engine/scene/system.h"

namespace engine {

struct RenderQuality : System {
    bool shadows = true;           // the directional light's shadow map, as the options ask
    bool shadowsAllowed = true;    // the front end's ceiling: shadows are drawn only when both hold
    int shadowMapSize = 2048;      // texels on a side
    float shadowDistance = 90;     // metres from the eye the shadows reach
    float resolutionScale = 1.0f;  // share of the window's pixels the scene is drawn at, 0.5 to 1
};

}  // namespace engine

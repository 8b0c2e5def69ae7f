#pragma once
// How much the renderer spends per frame, set once by the front end
// (`longshot --quality low|high`); kept across scene loads.
#include "engine/scene/system.h"

namespace engine {

struct RenderQuality : System {
    bool shadows = true;      // the directional light's shadow map
    int shadowMapSize = 2048; // texels on a side
    float shadowDistance = 90; // metres from the eye the shadows reach
};

}  // namespace engine

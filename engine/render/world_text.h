#pragma once
// Text placed in the world, such as floating damage numbers. Drawn centred
// on its transform, turned to face the camera when `faceCamera` is set.
#include <string>

#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace engine {

class WorldText : public Component {
public:
    std::string text;
    Color color = Color::white();
    float size = 1;  // height of a line in world units
    bool faceCamera = true;
};

}  // namespace engine

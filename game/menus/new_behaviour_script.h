#pragma once
// Tints an interface image once at level start with a colour between two
// colours, picked by the time since the game started: the blend runs from
// startColor to endColor and back every 2 / speed seconds.
#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Image;
}

class NewBehaviourScript : public engine::Component {
public:
    engine::Color startColor{0, 1, 0, 1};
    engine::Color endColor{0, 0, 0, 1};
    float speed = 1;  // 0 to 10

    void onLevelStart() override;

    // The blend at time t: 0 at the start colour, 1 at the end colour.
    static float phase(float t, float speed);

private:
    engine::Ref<engine::Image> imgComp;
};

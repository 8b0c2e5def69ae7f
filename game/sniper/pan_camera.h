#pragma once
// Drags a camera across the scene with the pointer: the world point under the
// press is pulled along with the pointer.
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Camera;
}

class PanCamera : public engine::Component {
private:
    engine::Vec3 touchstart;

public:
    float speed = 0;

    void onLevelStart() override;
    void onTick() override;

private:
    engine::Ref<engine::Camera> cam;
};

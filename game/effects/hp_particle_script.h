#pragma once
// A floating number fading out: its label's opacity falls exponentially on
// every physics tick, and the number removes itself once it is all but gone.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class HPParticleScript : public engine::Component {
public:
    float Alpha = 1;
    float FadeSpeed = 1;
    engine::Ref<engine::GameObject> HPLabel;

    // Below this opacity the number is removed.
    static constexpr float kVanished = 0.005f;

    void onLevelStart() override;
    void onPhysicsTick() override;
};

#pragma once
// On-screen panel for the floating numbers: fade speed of new numbers, and
// the hit target's display mode with its custom colour and push.
#include <string>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class GUIHPParticleScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> HPP;
    engine::Ref<engine::GameObject> Player;
    int ChangeHPType = 0;
    std::string HPParticleTypeName = "Default Color & Force";
    float CR = 0, CG = 0, CB = 0;
    engine::Vec3 Force{0, 250, 0};
    float ForceScatter = 50;
    float FadeSpeed = 2.5f;

    void onLevelStart() override;
    void onGui() override;

private:
    void ModeBlock();
    void ColorBlock();
    // The force sliders with their labels, from `top` down.
    void ForceBlock(float top);
};

#pragma once
// A hit-point counter that shows every change as a floating number: a copy of
// the number template, spawned where the change happened, labelled with the
// amount (or a given text), coloured by the amount's sign (or a given colour)
// and pushed off with some random scatter.
#include <string>

#include "engine/math/color.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class HPScript : public engine::Component {
public:
    using Vec3 = engine::Vec3;
    using Color = engine::Color;

    float HP = 0;
    engine::Ref<engine::GameObject> HPParticle;
    Vec3 DefaultForce{0, 1, 0};
    float DefaultForceScatter = 0.5f;

    // Only the counter changes; no number is spawned.
    void ChangeHP(float Delta);
    void ChangeHP(float Delta, Vec3 Position, Vec3 Force, float ForceScatter, Color ThisColor);
    void ChangeHP(float Delta, Vec3 Position, Vec3 Force, float ForceScatter);
    void ChangeHP(float Delta, Vec3 Position, Color ThisColor);
    void ChangeHP(float Delta, Vec3 Position);
    void ChangeHP(float Delta, Vec3 Position, const std::string& text);
    void ChangeHP(float Delta, Vec3 Position, Vec3 Force, float ForceScatter, const std::string& text);
    void ChangeHP(float Delta, Vec3 Position, Vec3 Force, float ForceScatter, Color ThisColor, const std::string& text);
    void ChangeHP(float Delta, Vec3 Position, Color ThisColor, const std::string& text);

    // The amount as a number shows it: shortest decimal form, "+" before a gain.
    static std::string amountText(float Delta);
    // Green for a gain, red for a loss or nothing.
    static Color signColor(float Delta);
};

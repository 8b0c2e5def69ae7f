/*
 * The label is looked up once at level start; after that each physics tick shrinks the opacity,
 * copies it to the label and tests whether the number is done.
 */
#include "game/effects/hp_particle_script.h"

#include <algorithm>

#include "engine/render/world_text.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

LONGSHOT_REGISTER_COMPONENT(HPParticleScript) {
    type.field("Alpha", &HPParticleScript::Alpha)
        .field("FadeSpeed", &HPParticleScript::FadeSpeed)
        .field("HPLabel", &HPParticleScript::HPLabel);
}

void HPParticleScript::onLevelStart() {
    engine::Transform* label = transform().find("HPLabel");
    // The lookup replaces whatever the registered field held, with null if there is no such child.
    // The fade and the removal still run then.
    HPLabel.reset(label ? &label->gameObject() : nullptr);
}

void HPParticleScript::onPhysicsTick() {
    // At `FadeSpeed` 2.5 and a step of 0.02 s, t is 0.05 and `Alpha` goes from 1 to 0.95. The
    // clamp keeps a long step from pushing the opacity below zero.
    float t = std::clamp(FadeSpeed * world().clock().deltaTime, 0.0f, 1.0f);
    Alpha += (0 - Alpha) * t;
    if (HPLabel)
        if (auto* text = HPLabel->getComponent<engine::WorldText>()) text->color.a = Alpha;
    if (Alpha < kVanished) scene().destroy(gameObject());
}

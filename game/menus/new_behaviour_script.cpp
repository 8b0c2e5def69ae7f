/*
 * Registers the two colours and the speed as scene fields, then samples a triangle wave of the
 * world clock a single time to blend all four channels, alpha included.
 */
#include "game/menus/new_behaviour_script.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"

LONGSHOT_REGISTER_COMPONENT(NewBehaviourScript) {
    type.field("startColor", &NewBehaviourScript::startColor)
        .field("endColor", &NewBehaviourScript::endColor)
        .field("speed", &NewBehaviourScript::speed);
}

// Folds t * speed into 0 to 2 and mirrors it about 1: products of 0.5, 1 and 1.5 give 0.5, 1 and
// 0.5.
float NewBehaviourScript::phase(float t, float speed) {
    float x = t * speed;
    float r = x - 2 * std::floor(x / 2);
    return std::clamp(1 - std::fabs(r - 1), 0.0f, 1.0f);
}

void NewBehaviourScript::onLevelStart() {
    imgComp = getComponent<engine::Image>();
    float p = phase(world().clock().time, speed);
    auto blend = [p](float a, float b) { return a + (b - a) * p; };
    imgComp->color = engine::Color{blend(startColor.r, endColor.r), blend(startColor.g, endColor.g),
                                   blend(startColor.b, endColor.b), blend(startColor.a, endColor.a)};
}

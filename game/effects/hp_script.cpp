/*
 * Keeps a hit-point total and shows positioned changes as floating numbers. The shorter positioned
 * `ChangeHP` overloads only fill in defaults for force, scatter, colour or text, then call the one
 * that takes all six arguments. That one alone adds to `HP` and spawns the number, so a call
 * counts once and a change to how numbers appear belongs there. The overload that takes just an
 * amount stands apart and touches only the total.
 */
#include "game/effects/hp_script.h"

#include <fmt/format.h>

#include "engine/physics/rigidbody.h"
#include "engine/render/world_text.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/effects/always_face.h"

// `ChangeHP` is overloaded, so the cast selects the version that can be called with a single
// number.
LONGSHOT_REGISTER_COMPONENT(HPScript) {
    type.field("HP", &HPScript::HP)
        .field("HPParticle", &HPScript::HPParticle)
        .field("DefaultForce", &HPScript::DefaultForce)
        .field("DefaultForceScatter", &HPScript::DefaultForceScatter)
        .op("ChangeHP", static_cast<void (HPScript::*)(float)>(&HPScript::ChangeHP));
}

std::string HPScript::amountText(float Delta) {
    if (Delta == 0) return "0";  // no "-0" for a negative zero
    // Only the plus has to be added, since a loss brings its own minus: 2.5 gives "+2.5" and -2.5
    // gives "-2.5".
    return Delta > 0 ? fmt::format("+{}", Delta) : fmt::format("{}", Delta);
}

engine::Color HPScript::signColor(float Delta) { return Delta > 0 ? Color::green() : Color::red(); }

// There is no floor or ceiling: `HP` can pass below zero, and nothing here reacts to it.
void HPScript::ChangeHP(float Delta) { HP += Delta; }

void HPScript::ChangeHP(float Delta, Vec3 Position, Vec3 Force, float ForceScatter, Color ThisColor,
                        const std::string& text) {
    HP += Delta;

    engine::Scene& s = scene();
    // `HPParticle` must be set before any positioned overload is called, because the template is
    // dereferenced here.
    engine::GameObject& number = s.spawn(*HPParticle, Position, transform().rotation());

    // The camera is looked up by name for each new number. A template without `AlwaysFace` keeps
    // the rotation it was spawned with.
    if (auto* face = number.getComponent<AlwaysFace>()) face->Target.reset(s.find("Main Camera"));

    // A template without this child or its text still spawns and is pushed, but does not receive
    // the text and colour.
    if (engine::Transform* label = number.transform().find("HPLabel"))
        if (auto* worldText = label->gameObject().getComponent<engine::WorldText>()) {
            worldText->text = text;
            worldText->color = ThisColor;
        }

    engine::Random& random = world().random();
    // Separate statements fix the order of the draws, and they happen even when the number has no
    // body to push. With the default force (0, 1, 0) and scatter 0.5, y ends between 0.5 and 1.5,
    // x and z between -0.5 and 0.5.
    float x = random.range(-ForceScatter, ForceScatter);
    float y = random.range(-ForceScatter, ForceScatter);
    float z = random.range(-ForceScatter, ForceScatter);
    if (auto* body = number.getComponent<engine::Rigidbody>())
        body->applyForce(Force + Vec3{x, y, z}, engine::ForceMode::Force);
}

void HPScript::ChangeHP(float Delta, Vec3 Position, Vec3 Force, float ForceScatter, Color ThisColor) {
    ChangeHP(Delta, Position, Force, ForceScatter, ThisColor, amountText(Delta));
}

void HPScript::ChangeHP(float Delta, Vec3 Position, Vec3 Force, float ForceScatter) {
    ChangeHP(Delta, Position, Force, ForceScatter, signColor(Delta), amountText(Delta));
}

void HPScript::ChangeHP(float Delta, Vec3 Position, Color ThisColor) {
    ChangeHP(Delta, Position, DefaultForce, DefaultForceScatter, ThisColor, amountText(Delta));
}

void HPScript::ChangeHP(float Delta, Vec3 Position) {
    ChangeHP(Delta, Position, DefaultForce, DefaultForceScatter, signColor(Delta), amountText(Delta));
}

// The text replaces only what is displayed: `HP` still changes by `Delta`, and the colour still
// follows its sign.
void HPScript::ChangeHP(float Delta, Vec3 Position, const std::string& text) {
    ChangeHP(Delta, Position, DefaultForce, DefaultForceScatter, signColor(Delta), text);
}

void HPScript::ChangeHP(float Delta, Vec3 Position, Vec3 Force, float ForceScatter, const std::string& text) {
    ChangeHP(Delta, Position, Force, ForceScatter, signColor(Delta), text);
}

void HPScript::ChangeHP(float Delta, Vec3 Position, Color ThisColor, const std::string& text) {
    ChangeHP(Delta, Position, DefaultForce, DefaultForceScatter, ThisColor, text);
}

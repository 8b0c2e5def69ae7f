/*
 * The first eject spawns a ring of inactive case copies; each eject then places the next one at
 * the port and gives it a world velocity and spin. The tick moves the active ones by its own
 * arithmetic until their life runs out.
 */
#include "game/effects/shell_ejector.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"

LONGSHOT_REGISTER_COMPONENT(Shell_Ejector) {
    type.field("Shell", &Shell_Ejector::Shell)
        .field("Eject_Port", &Shell_Ejector::Eject_Port)
        .field("Pool", &Shell_Ejector::Pool)
        .field("Throw", &Shell_Ejector::Throw)
        .field("Spin", &Shell_Ejector::Spin)
        .field("Gravity", &Shell_Ejector::Gravity)
        .field("Life", &Shell_Ejector::Life)
        .op("Eject", &Shell_Ejector::eject);
}

void Shell_Ejector::eject() {
    if (!Shell || !Eject_Port || Pool <= 0) return;
    const engine::Transform& port = *Eject_Port;
    if (cases_.empty()) {
        for (int k = 0; k < Pool; ++k) {
            engine::GameObject& copy = scene().spawn(*Shell, port.position(), port.rotation());
            copy.setActive(false);
            cases_.push_back({&copy, {}, engine::Vec3::up(), 0, 0});
        }
    }
    // With Pool 4 the slots go 0, 1, 2, 3, 0.
    Case& c = cases_[next_];
    next_ = (next_ + 1) % cases_.size();
    if (!c.object) return;  // removed by someone else
    c.object->transform().setPositionAndRotation(port.position(), port.rotation());
    c.velocity = port.transformDirection(Throw);
    // The three rates become one axis and one speed: (0, 240, 900) has a length of about 931
    // degrees a second. A zero spin has no direction, so it takes the up axis instead of dividing
    // by zero.
    const engine::Vec3 spin = port.transformDirection(Spin);
    c.spinSpeed = spin.magnitude();
    c.spinAxis = c.spinSpeed > 0 ? spin * (1 / c.spinSpeed) : engine::Vec3::up();
    c.age = 0;
    c.object->setActive(true);
}

void Shell_Ejector::onTick() {
    const float dt = world().clock().deltaTime;
    if (dt <= 0) return;
    for (Case& c : cases_) {
        if (!c.object || !c.object->activeSelf()) continue;
        c.age += dt;
        if (c.age >= Life) {
            c.object->setActive(false);
            continue;
        }
        engine::Transform& t = c.object->transform();
        c.velocity.y -= Gravity * dt;
        t.setPosition(t.position() + c.velocity * dt);
        // The turn is multiplied on the left because spinAxis is in world axes.
        t.setRotation(engine::Quat::angleAxis(c.spinSpeed * dt, c.spinAxis) * t.rotation());
    }
}

/*
 * Turns its object from the pointer axes each tick, then sets the rotation from the main camera's
 * angles, so without a main camera the tick throws.
 */
#include "game/sniper/rotate_camera.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

LONGSHOT_REGISTER_COMPONENT(RotateCamera) {
    type.field("MouseRotateSpeed", &RotateCamera::MouseRotateSpeed);
}

void RotateCamera::onTick() {
    auto& input = world().system<engine::Input>();
    float h = input.getAxis("Mouse X");
    float v = input.getAxis("Mouse Y");
    float dt = world().clock().deltaTime;
    transform().rotate({-(v * MouseRotateSpeed * dt), h * MouseRotateSpeed * dt, 0}, engine::Space::Self);

    engine::Camera* main = engine::Camera::main(world());
    if (!main) throw engine::MissingReference("main camera");
    // Read after the turn, so a main camera on this object already carries it.
    engine::Vec3 e = main->transform().eulerAngles();
    transform().setEulerAngles({e.x, e.y, 0});
}

/*
 * Drags the camera: a press stores the world point under the pointer, and each held frame moves
 * the camera by the offset back to that point, times speed.
 */
#include "game/sniper/pan_camera.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

LONGSHOT_REGISTER_COMPONENT(PanCamera) {
    type.field("speed", &PanCamera::speed);
}

void PanCamera::onLevelStart() { cam = getComponent<engine::Camera>(); }

void PanCamera::onTick() {
    auto& input = world().system<engine::Input>();
    auto pointerInWorld = [&] {
        engine::Vec2 p = input.pointerPosition();
        return cam->screenToWorldPoint({p.x, p.y, 0});
    };
    if (input.pointerPressed()) touchstart = pointerInWorld();
    if (input.pointerHeld()) {
        engine::Transform& t = cam->transform();
        // With touchstart.x 2 and the pointer now at 3, speed 1 moves the camera by -1, against
        // the drag.
        t.setPosition(t.position() + (touchstart - pointerInWorld()) * speed);
    }
}

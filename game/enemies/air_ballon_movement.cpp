/*
 * One endless tween started with the level moves the local position, while the tick only sets the
 * rotation, so the two do not disturb each other.
 */
#include "game/enemies/air_ballon_movement.h"

#include "engine/render/camera.h"
#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"

void Air_Ballon_Movement::onLevelStart() { Air_Balloon_Move(); }

void Air_Ballon_Movement::Air_Balloon_Move() {
    engine::Tweens::moveLocalTo(transform(), Move_Value, Time)
        .ease(engine::Ease::Linear)
        .loops(-1, engine::LoopType::Yoyo);
}

void Air_Ballon_Movement::onTick() {
    // Without a main camera the balloon keeps its last rotation.
    if (engine::Camera* cam = engine::Camera::main(world())) transform().lookAt(cam->transform().position());
}

LONGSHOT_REGISTER_COMPONENT(Air_Ballon_Movement) {
    type.field("Move_Value", &Air_Ballon_Movement::Move_Value)
        .field("Time", &Air_Ballon_Movement::Time)
        .op("Air_Balloon_Move", &Air_Ballon_Movement::Air_Balloon_Move);
}

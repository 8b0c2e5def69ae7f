/*
 * At level start the list of shot points is shared with the game manager and its second entry
 * becomes the main camera.
 */
#include "game/enemies/random_point_create.h"

#include "engine/render/camera.h"
#include "engine/scene/registry.h"
#include "game/core/game_manager.h"

void Random_Point_Create::onLevelStart() { Random_Point_Add(); }

void Random_Point_Create::Random_Point_Add() {
    GameManager& gm = *GameManager::Instance;
    gm.Target_Player = Random_Point;  // the same list object, not a copy
    engine::Camera* cam = engine::Camera::main(world());
    if (!cam) throw engine::MissingReference("main camera");
    // The manager sees this change through the shared list, which needs at least two entries.
    Random_Point[1] = engine::Ref<engine::Transform>(&cam->transform());
}

LONGSHOT_REGISTER_COMPONENT(Random_Point_Create) {
    type.field("Random_Point", &Random_Point_Create::Random_Point);
}

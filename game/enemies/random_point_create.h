#pragma once
// Publishes the four shot points enemies aim at to the game manager; the
// second one is replaced by the main camera, which carries the player's health.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class Random_Point_Create : public engine::Component {
public:
    engine::List<engine::Ref<engine::Transform>> Random_Point;

    void onLevelStart() override;

private:
    void Random_Point_Add();
};

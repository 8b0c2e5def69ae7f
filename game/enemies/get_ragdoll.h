#pragma once
// On each hit part of an enemy: the enemy's body colliders, held still while
// the body is animated and let go when the final bullet strikes.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Collider;
}

class Get_Ragdoll : public engine::Component {
public:
    engine::List<engine::Ref<engine::Collider>> Ragdoll_Collider;

    void onLevelStart() override;
    void Enemy_Ragdoll_On();
};

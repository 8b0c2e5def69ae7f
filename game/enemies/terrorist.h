#pragma once
// On each hit part of an enemy: the way from a struck collider to the enemy's
// behaviour (and so to its animation state machine).
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class Terrorist_Move;

class Terrorist : public engine::Component {
public:
    engine::Ref<Terrorist_Move> Terrorist_animator;
};

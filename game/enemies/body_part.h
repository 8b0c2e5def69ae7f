#pragma once
// On each hit part of an enemy (the "Head" and "Body" colliders): the way from
// a struck collider to the enemy's health.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class Healthmanager;

class BodyPart : public engine::Component {
public:
    engine::Ref<Healthmanager> Health;
};

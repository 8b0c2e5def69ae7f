#pragma once
// On every explosive box: the blast that throws the bodies around it and
// damages whatever has health within its radius.
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class Blast_Effect : public engine::Component {
public:
    float radius = 10;
    engine::Ref<engine::Rigidbody> rb;
    int hitlayer = 0;  // layer mask the blast reaches
    float force = 0;
    std::vector<engine::Ref<engine::Collider>> Hits;
    engine::Vec3 POS;

    void Blast();
};

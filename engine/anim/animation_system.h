#pragma once
// Advances every enabled animator on an active object once per frame, after
// the tweens and before the late ticks, in scaled game time. Animation events
// run here.
#include <vector>

#include "engine/scene/roster.h"
#include "engine/scene/system.h"

namespace engine {

class Animator;

class AnimationSystem : public System {
public:
    int order() const override { return order::kAnimation; }
    void afterUpdate(World&, float dt) override;

    void add(Animator& a);
    void remove(Animator& a);

private:
    Roster<Animator> animators_;
    std::vector<Animator*> advancing_;
};

}  // namespace engine

#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"

namespace engine {

void AnimationSystem::add(Animator& a) { animators_.add(a); }
void AnimationSystem::remove(Animator& a) { animators_.remove(a); }

void AnimationSystem::afterUpdate(World&, float dt) {
    // Events may enable or disable animators: those of the frame's start
    // advance, each if it is still enabled on an active object at its turn.
    // Removal waits for the frame's end, so none is freed meanwhile.
    advancing_ = animators_.members();
    for (Animator* a : advancing_)
        if (a->activeAndEnabled()) a->advance(dt);
}

}  // namespace engine

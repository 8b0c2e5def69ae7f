#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"

namespace engine {

void AnimationSystem::add(Animator& a) {
    remove(a);
    animators_.push_back(std::static_pointer_cast<Animator>(a.shared_from_this()));
}

void AnimationSystem::remove(Animator& a) {
    std::erase_if(animators_, [&a](const std::weak_ptr<Animator>& w) {
        auto p = w.lock();
        return !p || p.get() == &a;
    });
}

void AnimationSystem::afterUpdate(World&, float dt) {
    // Events may enable or disable animators; work on a snapshot.
    auto snapshot = animators_;
    for (auto& w : snapshot)
        if (auto a = w.lock(); a && a->activeAndEnabled()) a->advance(dt);
}

}  // namespace engine

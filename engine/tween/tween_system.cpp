/*
 * Owns the running tweens and advances them once per frame. Both start() overloads end in add(),
 * which stamps the frame so that afterUpdate() can leave new tweens for the next one. Killing only
 * marks a tween; marked ones are swept out after the frame's pass or when a scene unloads, because
 * callbacks can start or kill tweens while the list is being walked.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

Tween TweenSystem::start(GameObject& target, std::unique_ptr<TweenDriver> driver, float duration, std::string label) {
    auto s = std::make_shared<detail::TweenState>();
    s->object = target.weak_from_this();
    s->target = &target;
    s->driver = std::move(driver);
    s->duration = duration;
    s->label = std::move(label);
    return add(std::move(s));
}

Tween TweenSystem::start(Component& target, std::unique_ptr<TweenDriver> driver, float duration, std::string label) {
    Tween t = start(target.gameObject(), std::move(driver), duration, std::move(label));
    // add() has just appended this tween, so back() is the one to complete; nothing may be added
    // in between.
    tweens_.back()->component = target.weak_from_this();
    tweens_.back()->targetsComponent = true;
    return t;
}

Tween TweenSystem::add(std::shared_ptr<detail::TweenState> s) {
    s->createdFrame = world_.clock().frameCount;
    tweens_.push_back(s);
    return Tween(s);
}

void TweenSystem::afterUpdate(World& world, float dt) {
    const auto frame = world.clock().frameCount;
    // Callbacks may start tweens; those wait for the next frame.
    const size_t count = tweens_.size();
    // Tweens leave the list only below, so each stays put while its callbacks run.
    for (size_t i = 0; i < count; ++i) {
        detail::TweenState& s = *tweens_[i];
        if (s.finished || s.createdFrame == frame) continue;
        // Checked before the pause flag, so a paused tween does not outlive its target. No
        // completion callback runs here.
        if (!detail::targetAlive(s)) {
            s.finished = true;
            continue;
        }
        if (!s.paused) detail::advance(s, dt);
    }
    std::erase_if(tweens_, [](const auto& s) { return s->finished; });
}

void TweenSystem::sceneUnloading(World&) {
    for (auto& s : tweens_) {
        auto object = s->object.lock();
        // Survival is decided by the root of the hierarchy, so a child's tween lasts when its
        // topmost parent does. The others end without their completion callback.
        if (!object || !object->transform().root().gameObject().survivesLoad()) s->finished = true;
    }
    std::erase_if(tweens_, [](const auto& s) { return s->finished; });
}

int TweenSystem::killAll(const GameObject& target, bool complete) {
    int killed = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // Indexing and a copied pointer are needed because a completion callback may start a
        // tween, and the list may then reallocate.
        std::shared_ptr<detail::TweenState> s = tweens_[i];
        // Expiry is tested first: a dead target's address may since belong to a new object. Tweens
        // on the object's components match too, since they record the same target.
        if (s->finished || s->object.expired() || s->target != &target) continue;
        if (complete) detail::complete(*s);
        s->finished = true;
        ++killed;
    }
    return killed;
}

int TweenSystem::activeCount() const {
    // Finished tweens may still sit in the list until the next sweep, so its size would count too
    // many.
    return int(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->finished; }));
}

}  // namespace engine

#pragma once
// Runs every tween once per frame, after the frame ticks and delayed calls, in
// scaled game time. A tween starts moving in the frame after the one that
// created it, so it ends `duration` seconds of game time after it was made,
// just as a delayed call does.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/system.h"
#include "engine/tween/tween.h"

namespace engine {

class Component;
class GameObject;
class World;

class TweenSystem : public System {
public:
    explicit TweenSystem(World& world) : world_(world) {}

    int order() const override { return order::kTweens; }
    void afterUpdate(World&, float dt) override;
    // Tweens on objects that do not survive the load stop here.
    void sceneUnloading(World&) override;

    // Starts a tween on `target`; it ends silently once the target is destroyed.
    Tween start(GameObject& target, std::unique_ptr<TweenDriver> driver, float duration, std::string label);
    Tween start(Component& target, std::unique_ptr<TweenDriver> driver, float duration, std::string label);

    // Kills every tween on the object (optionally jumping each to its end first).
    int killAll(const GameObject& target, bool complete = false);
    // Tweens not yet finished.
    int activeCount() const;

private:
    Tween add(std::shared_ptr<detail::TweenState> s);

    World& world_;
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

}  // namespace engine

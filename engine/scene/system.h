#pragma once
// Engine services that take part in the frame (physics, tweens, animation,
// input, dispatcher...). Each is created on first use by World::system<T>().
namespace engine {

class World;

class System {
public:
    virtual ~System() = default;
    // Position in the frame among systems of the same hook; lower runs first.
    virtual int order() const { return 0; }

    // Start of the frame: dispatcher drain (order 0), input (order 10).
    virtual void beginFrame(World&) {}
    // Once per fixed step, after the components' physics ticks.
    virtual void fixedStep(World&, float /*dt*/) {}
    // After frame ticks and delayed calls: tweens (100), animation (200).
    virtual void afterUpdate(World&, float /*dt*/) {}
    // After late ticks, before removals and scene loads.
    virtual void endFrame(World&) {}
    // The scene is about to be cleared for a new load.
    virtual void sceneUnloading(World&) {}
};

namespace order {
inline constexpr int kDispatcher = 0;
inline constexpr int kInput = 10;
inline constexpr int kTweens = 100;
inline constexpr int kAnimation = 200;
inline constexpr int kAudio = 300;
}  // namespace order

}  // namespace engine

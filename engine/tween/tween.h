#pragma once
// One running tween and the handle that game code keeps to steer it. The
// tween system owns the tween; a handle only names it and reads as finished
// once the tween has completed or been killed.
#include <functional>
#include <memory>
#include <string>

#include "engine/tween/ease.h"

namespace engine {

class Component;
class GameObject;
class TweenSystem;

enum class LoopType {
    Restart,      // every loop runs from the start value again
    Yoyo,         // every loop reverses direction: there, back, there...
    Incremental,  // every loop continues from the last end by the same change
};

template <>
struct EnumNames<LoopType> {
    static std::vector<std::string> get() { return {"Restart", "Yoyo", "Incremental"}; }
};

// How a tween reads and writes its value. `cycle` counts the loops already
// completed (incremental loops build on it); `progress` is the eased progress.
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    virtual void apply(int cycle, float progress) = 0;
    // From now on the tween's end value is an offset from its start.
    virtual void makeRelative() {}
};

namespace detail {

struct TweenState {
    std::unique_ptr<TweenDriver> driver;
    std::weak_ptr<GameObject> object;
    GameObject* target = nullptr;        // the same object, read only while `object` has not expired
    std::weak_ptr<Component> component;  // set when the target is a component
    bool targetsComponent = false;
    std::string label;                   // names the tween in error lines
    float duration = 0;
    double elapsed = 0;                  // within the current loop
    int loops = 1;                       // -1: endless
    int loopsDone = 0;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool paused = false;
    bool finished = false;
    bool relative = false;
    unsigned long long createdFrame = 0;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

// Moves the tween on by `dt` seconds: applies its value, then runs its update
// callback and, on its last loop's end, its completion callback.
void advance(TweenState& s, double dt);
// Jumps to the end of the tween (the end of the current loop when endless)
// and runs its completion callback.
void complete(TweenState& s);
// The target object (and component) is still there.
bool targetAlive(const TweenState& s);

}  // namespace detail

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenState> s) : state_(s) {}

    // Settings, chained: Tweens::moveTo(t, p, 1).ease(Ease::Linear).loops(-1, LoopType::Yoyo)
    Tween& ease(Ease e);
    // `count` loops in all (-1 for endless); one loop is one run of the duration.
    Tween& loops(int count, LoopType type = LoopType::Restart);
    // Treats the end value as an offset from the start value. Call before the first frame.
    Tween& relative();
    Tween& onUpdate(std::function<void()> fn);
    Tween& onComplete(std::function<void()> fn);

    void pause();
    void play();
    // Ends the tween where it is; with `complete` it jumps to its end and runs
    // the completion callback first.
    void kill(bool complete = false);

    // Not finished (neither completed nor killed), paused or not.
    bool isActive() const;
    // Active and not paused.
    bool isPlaying() const;
    // Loops completed so far.
    int completedLoops() const;
private:
    std::shared_ptr<detail::TweenState> live() const;
    std::weak_ptr<detail::TweenState> state_;
};

}  // namespace engine

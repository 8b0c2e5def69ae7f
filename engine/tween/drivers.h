#pragma once
// The value drivers behind the tween factory: straight interpolation of a
// float or vector, Euler angles each taking the shorter way, quaternion
// rotation along the shortest arc, and a shake along a path of offsets.
#include <functional>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/tween/tween.h"

namespace engine {

// start + change × (cycle + progress), written through a setter.
template <class V>
class LerpDriver : public TweenDriver {
public:
    using Setter = std::function<void(V)>;
    LerpDriver(V start, V end, Setter set) : start_(start), end_(end), change_(end - start), set_(std::move(set)) {}
    void apply(int cycle, float progress) override { set_(start_ + change_ * float(double(cycle) + progress)); }
    void makeRelative() override { change_ = end_; }

private:
    V start_, end_, change_;
    Setter set_;
};

// Euler angles in degrees; each angle turns the shorter way to its target.
class EulerDriver : public TweenDriver {
public:
    using Setter = std::function<void(Quat)>;
    EulerDriver(Vec3 startAngles, Vec3 endAngles, Setter set);
    void apply(int cycle, float progress) override;
    void makeRelative() override { change_ = end_; }

private:
    Vec3 start_, end_, change_;
    Setter set_;
};

// Rotation along the shortest arc from start to end.
class QuatDriver : public TweenDriver {
public:
    using Setter = std::function<void(Quat)>;
    QuatDriver(Quat start, Quat end, Setter set);
    void apply(int cycle, float progress) override;
    // The end becomes a turn in the object's own axes at the start.
    void makeRelative() override;

private:
    Quat start_, end_, delta_;
    Setter set_;
};

// Visits a path of offsets from the start position and ends back on it.
class ShakeDriver : public TweenDriver {
public:
    using Setter = std::function<void(Vec3)>;
    ShakeDriver(Vec3 start, std::vector<Vec3> offsets, Setter set);
    void apply(int cycle, float progress) override;

private:
    Vec3 start_;
    std::vector<Vec3> offsets_;  // the last one is zero
    Setter set_;
};

// The turn `delta` scaled by `amount` (any real amount: loops and overshoot).
Quat scaleRotation(Quat delta, float amount);

}  // namespace engine

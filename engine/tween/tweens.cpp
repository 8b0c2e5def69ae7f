/*
 * Builds the tweens that game code asks for: each function reads the current value as the start,
 * wraps a setter in a driver and hands both to the tween system of the target's world. Transform
 * tweens are bound to the game object. Their setters keep a plain pointer to the transform, which
 * relies on it living as long as that object, since the system checks the object before writing a
 * value. Shakes also draw their whole path in advance from the world's random generator.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/math/scalar.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/drivers.h"
#include "engine/tween/tween_system.h"

namespace engine::Tweens {
namespace {

TweenSystem& systemOf(GameObject& o) { return o.scene().world().system<TweenSystem>(); }

Tween start(Transform& t, std::unique_ptr<TweenDriver> driver, float duration, const char* label) {
    GameObject& o = t.gameObject();
    return systemOf(o).start(o, std::move(driver), duration, label);
}

template <class V>
std::unique_ptr<TweenDriver> lerp(V from, V to, std::function<void(V)> set) {
    // Callers name V explicitly, because it cannot be deduced from a lambda passed as a
    // std::function.
    return std::make_unique<LerpDriver<V>>(from, to, std::move(set));
}

Tween moveLocalAxis(Transform& t, int axis, float value, float duration, const char* label) {
    // Only the one axis is written, so tweens of different axes combine.
    auto set = [tp = &t, axis](float v) {
        // The position is read again on each write; a copy taken at the start would undo what
        // other tweens do to the remaining axes.
        Vec3 p = tp->localPosition();
        p[axis] = v;
        tp->setLocalPosition(p);
    };
    return start(t, lerp<float>(t.localPosition()[axis], value, set), duration, label);
}

Vec3 randomDirection(Random& random) {
    // An even height plus an even angle around the axis spreads directions evenly over the sphere;
    // picking two even angles would crowd the poles. A height of 0.6 leaves a circle of radius
    // 0.8.
    float z = random.range(-1.0f, 1.0f);
    float around = random.range(0.0f, 360.0f) * kDeg2Rad;
    // Rounding could push the difference just below zero, and the square root would then give NaN.
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(around), r * std::sin(around), z};
}

// One offset per move: each heads roughly back the way the last one came,
// strayed by up to `randomness` degrees about a random axis.
std::vector<Vec3> shakePath(Random& random, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    // Vibrato is moves per second: 10 over 0.5 s gives 5 moves. Very short or slow shakes still
    // get 2.
    int moves = std::max(2, int(std::lround(float(vibrato) * duration)));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    std::vector<Vec3> path;
    Vec3 direction = randomDirection(random);
    for (int i = 0; i < moves; ++i) {
        if (i > 0) {
            float stray = random.range(-randomness, randomness);
            // With randomness 0 the direction simply flips each time, shaking along one line; at
            // 180 it may go anywhere. Normalizing keeps rounding from changing the length over
            // many moves.
            direction = (Quat::angleAxis(stray, randomDirection(random)) * -direction).normalized();
        }
        // With 5 moves the sizes are 1, 0.8, 0.6, 0.4 and 0.2, and the closing zero continues the
        // same steps.
        float size = fadeOut ? 1 - float(i) / float(moves) : 1;
        path.push_back(scale(direction, strength) * size);
    }
    // Brings the object back to its start, and makes one leg more than there are moves: 5 moves
    // share the eased progress among 6 legs.
    path.push_back(Vec3::zero());
    return path;
}

}  // namespace

Tween moveTo(Transform& t, Vec3 position, float duration) {
    // The start is the world position at the time of this call, not when the tween first moves.
    return start(t, lerp<Vec3>(t.position(), position, [tp = &t](Vec3 v) { tp->setPosition(v); }), duration, "moveTo");
}

Tween moveLocalTo(Transform& t, Vec3 localPosition, float duration) {
    return start(t, lerp<Vec3>(t.localPosition(), localPosition, [tp = &t](Vec3 v) { tp->setLocalPosition(v); }),
                 duration, "moveLocalTo");
}

Tween moveLocalX(Transform& t, float x, float duration) { return moveLocalAxis(t, 0, x, duration, "moveLocalX"); }
Tween moveLocalY(Transform& t, float y, float duration) { return moveLocalAxis(t, 1, y, duration, "moveLocalY"); }
Tween moveLocalZ(Transform& t, float z, float duration) { return moveLocalAxis(t, 2, z, duration, "moveLocalZ"); }

Tween rotateTo(Transform& t, Vec3 eulerAngles, float duration) {
    // Each angle takes its shorter way, so going from 0 to 360 does not turn at all. After
    // relative() the angles are used as given, and 360 makes a full turn.
    return start(t, std::make_unique<EulerDriver>(t.eulerAngles(), eulerAngles, [tp = &t](Quat q) { tp->setRotation(q); }),
                 duration, "rotateTo");
}

Tween rotateTo(Transform& t, Quat rotation, float duration) {
    // Turns about a single axis along the shortest arc, where the Euler form blends three angles
    // separately and may swing through other orientations.
    return start(t, std::make_unique<QuatDriver>(t.rotation(), rotation, [tp = &t](Quat q) { tp->setRotation(q); }),
                 duration, "rotateTo");
}

Tween rotateLocalTo(Transform& t, Vec3 localEulerAngles, float duration) {
    return start(t,
                 std::make_unique<EulerDriver>(t.localEulerAngles(), localEulerAngles,
                                               [tp = &t](Quat q) { tp->setLocalRotation(q); }),
                 duration, "rotateLocalTo");
}

Tween rotateLocalTo(Transform& t, Quat localRotation, float duration) {
    // Works relative to the parent, so the object still follows the parent's own rotation during
    // the tween.
    return start(t,
                 std::make_unique<QuatDriver>(t.localRotation(), localRotation,
                                              [tp = &t](Quat q) { tp->setLocalRotation(q); }),
                 duration, "rotateLocalTo");
}

Tween scaleTo(Transform& t, Vec3 localScale, float duration) {
    return start(t, lerp<Vec3>(t.localScale(), localScale, [tp = &t](Vec3 v) { tp->setLocalScale(v); }), duration,
                 "scaleTo");
}

Tween scaleTo(Transform& t, float uniformScale, float duration) {
    return scaleTo(t, Vec3(uniformScale, uniformScale, uniformScale), duration);
}

Tween floatTo(Component& target, std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    // The getter is called once, here, for the start value and is not kept. Binding to the
    // component ends the tween when the component goes, even if its object remains.
    return systemOf(target.gameObject()).start(target, lerp<float>(get(), end, std::move(set)), duration, "floatTo");
}

Tween floatTo(GameObject& target, std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return systemOf(target).start(target, lerp<float>(get(), end, std::move(set)), duration, "floatTo");
}

Tween shakePosition(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    // This generator belongs to the world, so changing how many numbers a shake draws also shifts
    // what later users of it receive.
    Random& random = t.gameObject().scene().world().random();
    auto path = shakePath(random, duration, strength, vibrato, randomness, fadeOut);
    return start(t,
                 std::make_unique<ShakeDriver>(t.position(), std::move(path), [tp = &t](Vec3 v) { tp->setPosition(v); }),
                 duration, "shakePosition");
}

Tween shakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return shakePosition(t, duration, Vec3(strength, strength, strength), vibrato, randomness, fadeOut);
}

// Also ends tweens started on the object's components, and returns how many were still unfinished.
int killAll(GameObject& target, bool complete) { return systemOf(target).killAll(target, complete); }
int killAll(Transform& target, bool complete) { return killAll(target.gameObject(), complete); }

}  // namespace engine::Tweens

#pragma once
// Starting tweens, in one fluent call:
//
//   Tweens::moveLocalX(button, 288, 1).ease(Ease::Linear).loops(-1, LoopType::Yoyo).onUpdate(fn);
//
// Each tween starts from the value its target has now, runs in scaled game
// time with out-quad easing unless told otherwise, and ends silently when its
// target object is destroyed.
#include <functional>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/tween/tween.h"

namespace engine {

class Component;
class GameObject;
class Transform;

namespace Tweens {

Tween moveTo(Transform& t, Vec3 position, float duration);
Tween moveLocalTo(Transform& t, Vec3 localPosition, float duration);
Tween moveLocalX(Transform& t, float x, float duration);
Tween moveLocalY(Transform& t, float y, float duration);
Tween moveLocalZ(Transform& t, float z, float duration);

// Rotation to Euler angles in degrees, each angle taking the shorter way.
Tween rotateTo(Transform& t, Vec3 eulerAngles, float duration);
// Rotation along the shortest arc.
Tween rotateTo(Transform& t, Quat rotation, float duration);
Tween rotateLocalTo(Transform& t, Vec3 localEulerAngles, float duration);
Tween rotateLocalTo(Transform& t, Quat localRotation, float duration);

Tween scaleTo(Transform& t, Vec3 localScale, float duration);
Tween scaleTo(Transform& t, float uniformScale, float duration);

// Any float, read once through `get` and written through `set` on every
// update; the tween lives as long as `target` does.
Tween floatTo(Component& target, std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween floatTo(GameObject& target, std::function<float()> get, std::function<void(float)> set, float end, float duration);

// Shakes the world position around where it is now and comes back to it.
// `vibrato` is the number of moves per second, `randomness` (0..180 degrees)
// how far each move's direction strays from straight back, `fadeOut` makes
// the moves shrink to nothing by the end. Directions come from the world's
// seeded random source.
Tween shakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween shakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);

// Kills every tween on the object; with `complete` each jumps to its end first.
int killAll(GameObject& target, bool complete = false);
int killAll(Transform& target, bool complete = false);

}  // namespace Tweens
}  // namespace engine

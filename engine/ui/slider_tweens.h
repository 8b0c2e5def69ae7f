#pragma once
// Tweening a value bar: its value runs from where it is now to `end`, set
// through the slider's rules (clamped into its range) on every update.
#include "engine/tween/tween.h"

namespace engine {

class Slider;

namespace Tweens {

Tween valueTo(Slider& slider, float end, float duration);

}  // namespace Tweens
}  // namespace engine

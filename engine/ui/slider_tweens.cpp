#include "engine/ui/slider_tweens.h"

#include "engine/scene/ref.h"
#include "engine/tween/tweens.h"
#include "engine/ui/slider.h"

namespace engine::Tweens {

Tween valueTo(Slider& slider, float end, float duration) {
    // The tween lives as long as the slider; the reference never dangles.
    Ref<Slider> s = &slider;
    return floatTo(
        slider, [s] { return s->value(); }, [s](float v) { s->setValue(v); }, end, duration);
}

}  // namespace engine::Tweens

#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"

namespace engine {

void Slider::setMinValue(float v) {
    min_ = v;
    setValue(value_);
}

void Slider::setMaxValue(float v) {
    max_ = v;
    setValue(value_);
}

void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    setValue(value_);
}

void Slider::setValue(float v) {
    // A range given upside down still clamps between its two ends.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (whole_) v = std::nearbyint(v);
    value_ = std::clamp(v, lo, hi);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

// The interface system reads the pointer for the slider, as it does for buttons.
void Slider::onEnable() {
    if (interactable) world().system<UiSystem>();
}

void Slider::setNormalizedValue(float share) { setValue(min_ + std::clamp(share, 0.0f, 1.0f) * (max_ - min_)); }

// The range is registered before the value: copies and loads set fields in
// registered order, so a value from data is clamped into the range from data.
LONGSHOT_REGISTER_COMPONENT(Slider) {
    type.property("minValue", &Slider::minValue, &Slider::setMinValue)
        .property("maxValue", &Slider::maxValue, &Slider::setMaxValue)
        .property("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers)
        .property("value", &Slider::value, &Slider::setValue)
        .field("interactable", &Slider::interactable)
        .field("backgroundColor", &Slider::backgroundColor)
        .field("fillColor", &Slider::fillColor);
}

}  // namespace engine

#pragma once
// A value bar: a float kept between a minimum and a maximum, drawn as a bar
// filled from the left by the value's share of the range. Every way of setting
// the value clamps it (a value set above the maximum becomes the maximum), and
// with `wholeNumbers` rounds it to the nearest whole number, halves to even.
// Changing the range clamps the value into the new range. An interactable
// bar is a slider the player drags: the value follows the pointer across it.
#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace engine {

class Slider : public Component {
public:
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    float value() const { return value_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool on);
    void setValue(float v);

    // The value's share of the range, 0 to 1 (0 for an empty range).
    float normalizedValue() const;

    // Sets the value at this share of the range (0 the minimum, 1 the maximum), clamped.
    void setNormalizedValue(float share);

    bool interactable = false;  // the pointer drags it; value bars are not

    void onEnable() override;
    Color backgroundColor{0.2f, 0.2f, 0.2f, 1};
    Color fillColor = Color::white();

private:
    float min_ = 0;
    float max_ = 1;
    bool whole_ = false;
    float value_ = 0;
};

}  // namespace engine

#pragma once
// A picture (or a flat colour) filling its element's rect, tinted by `color`.
// `fillAmount` shows only that share of it, filled from the left. A picture
// with a slice border is drawn as nine pieces: its corners keep their size
// (the border in picture pixels, times `sliceScale` in reference pixels) and
// only its edges and middle stretch, so one panel picture frames any size.
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace engine {

class Image : public Component {
public:
    AssetRef<Picture> picture;  // none: a plain rect of `color`
    Color color = Color::white();
    float fillAmount = 1;       // 0 to 1
    float sliceBorder = 0;      // picture pixels at each edge that do not stretch; 0 stretches it whole
    float sliceScale = 1;       // reference pixels per picture pixel in the border
};

}  // namespace engine

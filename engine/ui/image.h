#pragma once
// A picture (or a flat colour) filling its element's rect, tinted by `color`.
// `fillAmount` shows only that share of it, filled from the left.
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace engine {

class Image : public Component {
public:
    AssetRef<Picture> picture;  // none: a plain rect of `color`
    Color color = Color::white();
    float fillAmount = 1;       // 0 to 1
};

}  // namespace engine

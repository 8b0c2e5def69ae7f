#pragma once
// A text label on the interface, drawn in its element's rect.
#include <string>

#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/ui/alignment.h"

namespace engine {

class Text : public Component {
public:
    std::string text;
    Color color = Color::black();
    int fontSize = 14;  // reference pixels (canvas units)
    Alignment alignment = Alignment::UpperLeft;
};

}  // namespace engine

#pragma once
// Lights. The player lights meshes with the directional lights' colour times
// intensity, plus the environment's ambient colour.
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/scene/field_traits.h"

namespace engine {

enum class LightType { Directional, Point };
template <>
struct EnumNames<LightType> {
    static std::vector<std::string> get() { return {"Directional", "Point"}; }
};

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;  // point lights only

    // A directional light shines along its object's forward axis.

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine

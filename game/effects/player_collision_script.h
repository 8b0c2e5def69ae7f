#pragma once
// Turns projectile hits on this object into floating numbers of its
// HPScript, in one of five display modes.
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/field_traits.h"

class PlayerCollisionScript : public engine::Component {
public:
    enum class EnumChangeHPType { Normal = 0, CustomColor = 1, CustomForce = 2, CustomColorandForce = 3, CustomText = 4 };

    // The scene and the number panel set all of these.
    EnumChangeHPType ChangeHPType = EnumChangeHPType::Normal;
    engine::Color CustomColor = engine::Color::clear();
    engine::Vec3 CustomForce;
    float CustomForceScatter = 0;

    void onCollision(const engine::Collision& collision) override;
};

template <>
struct engine::EnumNames<PlayerCollisionScript::EnumChangeHPType> {
    static std::vector<std::string> get() {
        return {"Normal", "CustomColor", "CustomForce", "CustomColorandForce", "CustomText"};
    }
};

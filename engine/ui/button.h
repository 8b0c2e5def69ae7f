#pragma once
// A control that runs its click bindings, in order, when tapped: pressed and
// released inside it (see UiSystem). A button that is not interactable, is
// disabled or is not active in the hierarchy does nothing.
//
// The player draws the element's image tinted by the colour of the button's
// state (UiSystem::tintOf).
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/ui/click_binding.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    std::vector<ClickBinding> onClick;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable, enabled and active in the hierarchy.
    bool canClick() const;
    // Runs the bindings if the button can be clicked; true when it ran them.
    bool click();

    void onEnable() override;
};

}  // namespace engine

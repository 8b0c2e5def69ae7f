#include "engine/ui/button.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"

namespace engine {

bool Button::canClick() const { return interactable && activeAndEnabled(); }

bool Button::click() {
    if (!canClick()) return false;
    // A binding may change the list (or destroy this button): run a copy.
    std::vector<ClickBinding> bindings = onClick;
    std::shared_ptr<Component> keep = shared_from_this();
    for (const ClickBinding& b : bindings) runClickBinding(b, *this);
    return true;
}

// A scene with buttons gets pointer hit testing without anyone asking for it.
void Button::onEnable() { world().system<UiSystem>(); }

LONGSHOT_REGISTER_COMPONENT(Button) {
    type.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor);
}

}  // namespace engine

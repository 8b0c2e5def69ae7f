#pragma once
// What a button does when clicked: call an operation of a component on some
// object, found by name through the registry at the moment of the click, so
// scene data can bind any registered operation. The argument that the
// operation takes (int, float, string or bool; none for most) is read from the
// matching field; the others are ignored.
#include <string>

#include "engine/scene/record.h"
#include "engine/scene/ref.h"

namespace engine {

class Component;

struct ClickBinding : Record {
    Ref<GameObject> target;
    std::string component;  // registered component type name
    std::string operation;  // registered operation name
    int intArgument = 0;
    float floatArgument = 0;
    std::string stringArgument;
    bool boolArgument = false;
};

// Runs one binding for `button`. Any failure (no target, unknown type or
// operation, no such component on the target, the operation failing) is one
// error line naming the component and operation; the click goes on.
void runClickBinding(const ClickBinding& binding, const Component& button);

}  // namespace engine

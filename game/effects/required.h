#pragma once
// A component the scene promises on an object: missing, it fails the
// operation as a missing reference does, rather than crashing.
#include <typeinfo>

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace effects {

template <class T>
T& required(const engine::GameObject& object) {
    T* found = object.getComponent<T>();
    if (!found) engine::detail::throwMissing(typeid(T).name());
    return *found;
}

}  // namespace effects

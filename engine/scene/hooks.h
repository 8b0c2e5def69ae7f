#pragma once
// The per-frame hooks, each a bit of a mask. The scene keeps a list of the
// started components of each hook, so a pass walks only those that have it;
// a component's mask says which hooks its class overrides.
#include <cstdint>
#include <type_traits>

namespace engine {

class Component;

enum ComponentHook : uint8_t { kTickHook = 1, kLateTickHook = 2, kPhysicsTickHook = 4, kGuiHook = 8, kAllHooks = 15 };

// The hooks class T overrides: taking &T::onTick names the class that
// declares the nearest one, which is Component itself when T has none.
template <class T>
constexpr uint8_t hooksOf() {
    using Plain = void (Component::*)();
    uint8_t h = 0;
    if (!std::is_same_v<decltype(&T::onTick), Plain>) h |= kTickHook;
    if (!std::is_same_v<decltype(&T::onLateTick), Plain>) h |= kLateTickHook;
    if (!std::is_same_v<decltype(&T::onPhysicsTick), Plain>) h |= kPhysicsTickHook;
    if (!std::is_same_v<decltype(&T::onGui), Plain>) h |= kGuiHook;
    return h;
}

}  // namespace engine

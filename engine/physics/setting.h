#pragma once
// A designer setting of a physics component: reads as its value, and an
// assignment that changes it marks the component in the physics world, so
// code and content write settings as plain fields and only what changed is
// reapplied at the next step.
//   rb.mass = 2;                                   // marks the body
//   rb.constraints = rb.constraints | FreezeRotationY;
//   Vec3 half = box.size * 0.5f;                   // reads as a Vec3
#include <concepts>
#include <type_traits>
#include <utility>

#include "engine/physics/physics_handle.h"
#include "engine/scene/field_traits.h"

namespace engine {

template <class T>
class Setting {
public:
    Setting(PhysicsHandle& owner, T value) : value_(std::move(value)), owner_(&owner) {}
    Setting(const Setting&) = delete;

    Setting& operator=(const T& v) { return assign(T(v)); }
    template <class U>
        requires std::assignable_from<T&, U&&>
    Setting& operator=(U&& v) { return assign(T(std::forward<U>(v))); }
    Setting& operator=(const Setting& other) { return assign(T(other.value_)); }

    const T& value() const { return value_; }
    operator const T&() const { return value_; }
    // Members of the value: size->x, mesh->vertices.
    decltype(auto) operator->() const {
        if constexpr (requires { value_.operator->(); }) return (value_);
        else return &value_;
    }

private:
    Setting& assign(T next) {
        if constexpr (std::equality_comparable<T>) {
            if (next == value_) return *this;
        }
        value_ = std::move(next);
        owner_->changed();
        return *this;
    }

    T value_;
    PhysicsHandle* owner_;
};

// Content and the registry read and write a setting as the value it holds.
template <class T>
struct FieldTraits<Setting<T>> {
    static FieldType type() { return FieldTraits<T>::type(); }
    static Value toValue(const Setting<T>& s) { return FieldTraits<T>::toValue(s.value()); }
    static void fromValue(const Value& v, Setting<T>& out) {
        T x = out.value();
        FieldTraits<T>::fromValue(v, x);
        out = std::move(x);
    }
};

}  // namespace engine

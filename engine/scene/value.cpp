/*
 * Describes field types in words, backs the reference templates with functions that need the full
 * component and object types, and converts loosely typed values into call arguments. The arg
 * functions try the exact type first, then the conversions they allow, and end in an exception
 * when none fits.
 */
#include "engine/scene/value.h"

#include <stdexcept>

#include "engine/scene/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"

namespace engine {

std::string FieldType::describe() const {
    switch (kind) {
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::String: return "string";
        case Kind::Vec2: return "vector2";
        case Kind::Vec3: return "vector3";
        case Kind::Quat: return "rotation";
        case Kind::Color: return "colour";
        case Kind::Enum: return "enum";
        case Kind::Object: return "object reference";
        case Kind::Transform: return "transform reference";
        case Kind::Component: return "reference to " + refType;
        case Kind::Asset: return refType + " asset";
        // Recurses through nested lists, giving for example "list of list of int"; a list without
        // an element type reads "list of ?".
        case Kind::List: return "list of " + (element ? element->describe() : std::string("?"));
        case Kind::Record: return refType + " record";
    }
    return "?";
}

namespace detail {

void throwWrongValue(const char* expected) { throw std::invalid_argument(std::string("expected ") + expected); }

std::string componentTypeName(std::type_index t) {
    const TypeInfo* info = Registry::instance().find(t);
    return info ? info->name : std::string("Component");
}

// Returns the first match in the order of the object's component list, or null when the predicate
// accepts none.
std::shared_ptr<Component> firstComponent(GameObject& o, bool (*pred)(const Component&)) {
    for (auto& c : o.components())
        if (pred(*c)) return c;
    return nullptr;
}

std::shared_ptr<GameObject> objectOfComponent(Component& c) { return c.gameObject().shared_from_this(); }

void throwMissing(const char* what) { throw MissingReference(std::string("empty reference to ") + what); }
// The const_cast is needed because weak_from_this() on a const object yields a weak pointer to
// const.
std::weak_ptr<Component> weakComponent(const Component& c) { return const_cast<Component&>(c).weak_from_this(); }
std::weak_ptr<GameObject> weakObject(const GameObject& o) { return const_cast<GameObject&>(o).weak_from_this(); }
std::weak_ptr<GameObject> weakObjectOf(const Component& c) { return weakObject(c.gameObject()); }
// A destroyed object gives null even while its memory is still held by someone.
Transform* transformOf(GameObject& o) { return o.isDestroyed() ? nullptr : &o.transform(); }

}  // namespace detail

// A null transform leaves the reference empty. Otherwise it tracks the owning object, since a
// transform has no shared ownership of its own.
Ref<Transform>::Ref(Transform* t) {
    if (!t) return;
    obj_ = detail::weakObject(t->gameObject());
    raw_ = &t->gameObject();
}

int argInt(const Value& v) {
    if (auto p = v.as<int>()) return *p;
    // Only whole floats pass: 3.0 becomes 3, while 3.5 falls through to the error.
    if (auto p = v.as<float>(); p && float(int(*p)) == *p) return int(*p);
    if (auto p = v.as<bool>()) return *p ? 1 : 0;
    detail::throwWrongValue("an integer");
}

// Integers widen to float, but a bool is refused here, unlike in argInt().
float argFloat(const Value& v) {
    if (auto p = v.as<float>()) return *p;
    if (auto p = v.as<int>()) return float(*p);
    detail::throwWrongValue("a number");
}

bool argBool(const Value& v) {
    if (auto p = v.as<bool>()) return *p;
    detail::throwWrongValue("true or false");
}

std::string argString(const Value& v) {
    if (auto p = v.as<std::string>()) return *p;
    detail::throwWrongValue("a string");
}

}  // namespace engine

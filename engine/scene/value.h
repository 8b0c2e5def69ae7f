#pragma once
// Values and field types of the reflection registry. Scene data, the headless
// protocol and template copies read and write fields through these.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/asset.h"

namespace engine {

class GameObject;
class Component;

struct FieldType {
    enum class Kind { Bool, Int, Float, String, Vec2, Vec3, Quat, Color, Enum, Object, Transform, Component, Asset, List, Record };

    FieldType(Kind k = Kind::Int) : kind(k) {}

    Kind kind;
    // Component type for Component, asset kind for Asset, record type for Record.
    std::string refType;
    // For Component: whether a component is an instance of the field's C++
    // type. It also answers for base classes that are not registered, whose
    // refType reads only "Component".
    bool (*accepts)(const Component&) = nullptr;
    // Names of the values of an Enum, in value order.
    std::vector<std::string> enumNames;
    // Element type of a List.
    std::shared_ptr<FieldType> element;

    bool isReference() const { return kind == Kind::Object || kind == Kind::Transform || kind == Kind::Component; }
    // Human-readable form such as "list of Transform" or "reference to Healthmanager".
    std::string describe() const;
};

struct Value;
using ValueList = std::vector<Value>;

struct ObjectValue {
    std::weak_ptr<GameObject> target;
};
struct ComponentValue {
    std::weak_ptr<Component> target;
};
struct AssetValue {
    std::shared_ptr<const Asset> target;
};
struct RecordField;
// The field values of a plain record (such as a level record), by field name.
struct RecordValue {
    std::string type;
    std::vector<RecordField> fields;

    const Value* field(std::string_view name) const;
};

struct Value {
    std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Quat, Color, ObjectValue, ComponentValue, AssetValue, RecordValue, ValueList> v;

    Value() = default;
    template <class T>
    Value(T x) : v(std::move(x)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v); }
    template <class T>
    const T* as() const { return std::get_if<T>(&v); }
};

struct RecordField {
    std::string name;
    Value value;
};

inline const Value* RecordValue::field(std::string_view name) const {
    for (auto& f : fields)
        if (f.name == name) return &f.value;
    return nullptr;
}

}  // namespace engine

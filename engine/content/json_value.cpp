/*
 * Converts between JSON and the engine's field values in both directions, switching on the kind of
 * the field type. Reading is strict: valueFromJson throws ValueError at the first part that does
 * not fit, and its recursion through lists and records builds the pointer to that part. Writing is
 * lenient: valueToJson gives null for a value that does not hold what its kind calls for. Both
 * leave the naming of references to the caller's References object. Floats are range-checked by
 * readNumber on the way in and formatted by number on the way out.
 */
#include "engine/content/json_value.h"

#include <cmath>
#include <limits>

#include "engine/math/scalar.h"
#include "engine/scene/registry.h"

namespace engine::content {

namespace {

using Kind = FieldType::Kind;

// Never returns, so the cases of valueFromJson can end in a call to it without a value of their
// own.
[[noreturn]] void wrong(const FieldType& type, const json& j, const std::string& pointer = "") {
    throw ValueError("expected " + type.describe() + ", got " + describeJson(j), pointer);
}

float readNumber(const json& j, const FieldType& type, const json& whole) {
    if (!j.is_number()) wrong(type, whole);
    double d = j.get<double>();
    // The test must come before the cast, because converting a double beyond float's range is
    // undefined: 1e38 passes, 1e39 is refused. The message describes the whole value, so a bad
    // element in [1, "x", 3] is reported as an array of 3.
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max())) wrong(type, whole);
    return float(d);
}

// An array of `n` numbers (or of `n` to `m`).
std::vector<float> readNumbers(const json& j, const FieldType& type, size_t n, size_t m) {
    // Once the size is checked, callers may index the first n floats freely; only a colour, read
    // with 3 to 4, has to test for its last one.
    if (!j.is_array() || j.size() < n || j.size() > m) wrong(type, j);
    std::vector<float> out;
    for (auto& e : j) out.push_back(readNumber(e, type, j));
    return out;
}

json numbers(std::initializer_list<float> fs) {
    json a = json::array();
    for (float f : fs) a.push_back(number(f));
    return a;
}

}  // namespace

json number(float f) {
    if (!std::isfinite(f)) return nullptr;
    // Whole numbers are written without a fraction, so 2.0f gives 2, which readNumber accepts
    // again. The 1e15 limit keeps the cast well inside long long; larger values go through their
    // shortest text like fractions do. NaN and infinity became null above, since JSON has no form
    // for them.
    if (f == std::floor(f) && std::abs(f) < 1e15f) return json(static_cast<long long>(f));
    return json(std::stod(shortestText(f)));
}

std::string describeJson(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "the integer " + j.dump();
        case json::value_t::number_float: return "the number " + j.dump();
        case json::value_t::string: {
            std::string s = j.get<std::string>();
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "the string \"" + s + "\"";
        }
        case json::value_t::array: return "an array of " + std::to_string(j.size());
        case json::value_t::object: return "an object";
        default: return "an unreadable value";
    }
}

Value valueFromJson(const json& j, const FieldType& type, References& refs) {
    switch (type.kind) {
        case Kind::Bool:
            if (!j.is_boolean()) wrong(type, j);
            return j.get<bool>();
        case Kind::Int: {
            if (j.is_number_integer()) {
                auto i = j.get<long long>();
                // Unsigned values need their own test, because one above the long long range wraps
                // when read as signed: 18446744073709551615 would turn into -1 and pass the range
                // check below. A float such as 3.0 never gets here and is refused, even though it
                // is whole.
                if (j.is_number_unsigned() && j.get<unsigned long long>() > (unsigned long long)std::numeric_limits<int>::max()) wrong(type, j);
                if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) wrong(type, j);
                return int(i);
            }
            wrong(type, j);
        }
        case Kind::Float: return readNumber(j, type, j);
        case Kind::String:
            if (!j.is_string()) wrong(type, j);
            return j.get<std::string>();
        case Kind::Vec2: {
            auto f = readNumbers(j, type, 2, 2);
            return Vec2(f[0], f[1]);
        }
        case Kind::Vec3: {
            auto f = readNumbers(j, type, 3, 3);
            return Vec3(f[0], f[1], f[2]);
        }
        case Kind::Quat: {
            auto f = readNumbers(j, type, 3, 3);
            return Quat::euler(f[0], f[1], f[2]);
        }
        case Kind::Color: {
            auto f = readNumbers(j, type, 3, 4);
            return Color(f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f);
        }
        case Kind::Enum: {
            if (j.is_string()) {
                auto s = j.get<std::string>();
                // An enum is held as the int index of its name, so with names A, B, C the string
                // "B" and the integer 1 both read as 1. An unknown name gets a message listing the
                // valid ones, an index out of range the general one.
                for (size_t i = 0; i < type.enumNames.size(); ++i)
                    if (type.enumNames[i] == s) return int(i);
                std::string known;
                for (auto& n : type.enumNames) known += (known.empty() ? "" : ", ") + n;
                throw ValueError("unknown value \"" + s + "\" (one of " + known + ")");
            }
            if (j.is_number_integer()) {
                auto i = j.get<long long>();
                if (i >= 0 && i < (long long)type.enumNames.size()) return int(i);
            }
            wrong(type, j);
        }
        case Kind::Object:
        case Kind::Transform:
        case Kind::Component:
            // Null is a valid empty reference and never reaches refs; a string is resolved there,
            // with the type passed along so the target's kind can be checked.
            if (j.is_null()) return Value();
            if (!j.is_string()) wrong(type, j);
            return refs.object(j.get<std::string>(), type);
        case Kind::Asset:
            if (j.is_null()) return Value();
            if (!j.is_string()) wrong(type, j);
            return refs.asset(j.get<std::string>(), type);
        case Kind::List: {
            if (!j.is_array()) wrong(type, j);
            ValueList out;
            out.reserve(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                try {
                    out.push_back(valueFromJson(j[i], *type.element, refs));
                } catch (ValueError& e) {
                    // Each level puts its own step in front while the exception travels outwards:
                    // a bad Fog_On in element 2 leaves the record as "/Fog_On" and the list as
                    // "/2/Fog_On". Catching by reference and rethrowing with a bare throw keeps
                    // the changed pointer.
                    e.pointer = "/" + std::to_string(i) + e.pointer;
                    throw;
                }
            }
            return out;
        }
        case Kind::Record: {
            const RecordInfo* info = Registry::instance().findRecord(type.refType);
            if (!info) throw ValueError("record type " + type.refType + " is not registered");
            if (!j.is_object()) wrong(type, j);
            RecordValue out{info->name, {}};
            // Only the keys present are stored, in the order written; a field left out is absent
            // from the result, not filled in here. An unknown key is an error, so a misspelt field
            // name is not silently ignored.
            for (auto& [key, value] : j.items()) {
                const RecordInfo::Field* f = info->field(key);
                if (!f) throw ValueError("unknown field '" + key + "' of record " + info->name, "/" + key);
                try {
                    out.fields.push_back({key, valueFromJson(value, f->type, refs)});
                } catch (ValueError& e) {
                    e.pointer = "/" + key + e.pointer;
                    throw;
                }
            }
            return out;
        }
    }
    wrong(type, j);
}

json valueToJson(const Value& v, const FieldType& type, References& refs) {
    if (v.isNull()) return nullptr;
    // A case whose value holds another type than expected breaks out of the switch and ends in the
    // null at the bottom instead of throwing.
    switch (type.kind) {
        case Kind::Bool: return v.as<bool>() ? json(*v.as<bool>()) : json(nullptr);
        case Kind::Int:
            if (auto p = v.as<int>()) return *p;
            break;
        case Kind::Float:
            if (auto p = v.as<float>()) return number(*p);
            // A float field may hold an int value, which is written as it is.
            if (auto p = v.as<int>()) return *p;
            break;
        case Kind::String:
            if (auto p = v.as<std::string>()) return *p;
            break;
        case Kind::Vec2:
            if (auto p = v.as<Vec2>()) return numbers({p->x, p->y});
            break;
        case Kind::Vec3:
            if (auto p = v.as<Vec3>()) return numbers({p->x, p->y, p->z});
            break;
        case Kind::Quat:
            if (auto p = v.as<Quat>()) {
                // Read-back Euler angles carry float noise; a ten-thousandth of a degree is plenty.
                Vec3 e = p->eulerAngles();
                auto snap = [](float a) {
                    // Rounding can lift an angle just under a full turn to 360, which is then
                    // written as 0: 359.99997 becomes 360 and then 0.
                    float r = std::round(a * 1e4f) / 1e4f;
                    return r >= 360.0f ? r - 360.0f : r;
                };
                return numbers({snap(e.x), snap(e.y), snap(e.z)});
            }
            break;
        case Kind::Color:
            if (auto p = v.as<Color>()) return numbers({p->r, p->g, p->b, p->a});
            break;
        case Kind::Enum:
            if (auto p = v.as<int>()) {
                // An index without a name is written as the bare number, so the value still shows
                // in the output.
                if (*p >= 0 && *p < int(type.enumNames.size())) return type.enumNames[size_t(*p)];
                return *p;
            }
            break;
        case Kind::Object:
        case Kind::Transform:
        case Kind::Component:
        case Kind::Asset: return refs.nameOf(v);
        case Kind::List:
            if (auto p = v.as<ValueList>()) {
                json a = json::array();
                for (auto& e : *p) a.push_back(valueToJson(e, *type.element, refs));
                return a;
            }
            break;
        case Kind::Record:
            if (auto p = v.as<RecordValue>()) {
                // The record type comes from the value itself, not from the field. If that type or
                // one of its fields is not registered, there is no type to convert by and the
                // field is written as null.
                const RecordInfo* info = Registry::instance().findRecord(p->type);
                json o = json::object();
                for (auto& f : p->fields) {
                    const RecordInfo::Field* rf = info ? info->field(f.name) : nullptr;
                    o[f.name] = rf ? valueToJson(f.value, rf->type, refs) : json(nullptr);
                }
                return o;
            }
            break;
    }
    return nullptr;
}

}  // namespace engine::content

#pragma once
// Field values as JSON, driven by the registered field type. Scene files and
// the headless protocol share this mapping; they differ only in how a
// reference is named (an id in a scene file, an object path in the protocol).
//
//   bool, int, float, string   JSON boolean, integer, number, string
//   Vec2 / Vec3                [x, y] / [x, y, z]
//   rotation                   [x, y, z] Euler angles in degrees
//   colour                     [r, g, b] or [r, g, b, a], channels 0..1
//   enum                       the value's name (or its index)
//   object, transform,         the referenced object's name (id or path);
//   component reference        null for an empty reference
//   asset                      the asset's name; null for none
//   record                     {"Field": value, ...}; missing fields keep defaults
//   list                       [element, ...]
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "engine/scene/value.h"

namespace engine::content {

// Key order is kept as written, so saved files list fields in declared order.
using json = nlohmann::ordered_json;

// A value that does not fit its field. `pointer` is the JSON pointer of the
// offending part relative to the value ("" for the value itself, "/2/Fog_On").
class ValueError : public std::runtime_error {
public:
    explicit ValueError(const std::string& message, std::string pointer = "")
        : std::runtime_error(message), pointer(std::move(pointer)) {}
    std::string pointer;
};

// Turns reference names into values (and back, for writing).
class References {
public:
    virtual ~References() = default;
    // For Object, Transform and Component fields; throws ValueError for a
    // dangling name or a target of the wrong kind.
    virtual Value object(const std::string& name, const FieldType& type) = 0;
    virtual Value asset(const std::string& name, const FieldType& type) = 0;
    // The name written for a referenced object, component or asset; null when it has none.
    virtual json nameOf(const Value& reference) = 0;
};

Value valueFromJson(const json& j, const FieldType& type, References& refs);
json valueToJson(const Value& v, const FieldType& type, References& refs);

// A float as the JSON number of its shortest decimal form (0.1f writes 0.1).
json number(float f);
// "a number", "an array of 3 numbers"... for messages about what was given.
std::string describeJson(const json& j);

}  // namespace engine::content

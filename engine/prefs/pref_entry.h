#pragma once
// One stored preference: a key and an int or float value.
#include <string>
#include <variant>

namespace engine {

struct PrefEntry {
    std::string key;
    std::variant<int, float> value;

    bool isInt() const { return std::holds_alternative<int>(value); }
    const char* typeName() const { return isInt() ? "int" : "float"; }
};

}  // namespace engine

#pragma once
// Where content sits inside a rect: text in its label, cells in a grid.
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/field_traits.h"

namespace engine {

enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

template <>
struct EnumNames<Alignment> {
    static std::vector<std::string> get() {
        return {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    }
};

// The point of a rect the alignment names, as fractions of its size from the
// bottom-left corner: UpperLeft is (0, 1), MiddleCenter (0.5, 0.5).
constexpr Vec2 alignmentPoint(Alignment a) {
    int i = int(a);
    return {float(i % 3) * 0.5f, 1.0f - float(i / 3) * 0.5f};
}

}  // namespace engine

#pragma once
// Places the active children of its element in a grid of equal cells, row by
// row from the top left, for as long as it is enabled: every frame after the
// late ticks (and when it is enabled), so it overrides moves of its children
// meanwhile. Once disabled it stops placing, and the children keep their
// places, free to be moved.
//
// Each placed child is anchored to the grid's top-left corner and sized to the
// cell; its local position is then its offset from that corner (y negative,
// going down).
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/field_traits.h"
#include "engine/ui/alignment.h"

namespace engine {

enum class GridConstraint {
    Flexible,          // as many columns as fit the grid's width
    FixedColumnCount,  // constraintCount columns
    FixedRowCount,     // constraintCount rows
};

template <>
struct EnumNames<GridConstraint> {
    static std::vector<std::string> get() { return {"Flexible", "FixedColumnCount", "FixedRowCount"}; }
};

class GridLayoutGroup : public Component {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
    // Where the block of cells sits in the grid's rect.
    Alignment childAlignment = Alignment::UpperLeft;

    // Places the children now.
    void arrange();

    void onEnable() override { arrange(); }
    void onLateTick() override { arrange(); }
};

}  // namespace engine

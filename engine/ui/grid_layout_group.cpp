/*
 * Lays out a grid by rewriting the anchors, size and position of the active direct children that
 * have a RectTransform. arrange collects them, finds the grid's size, takes columns and rows from
 * gridShape and places each cell inside a block that is aligned as a whole. Nothing is kept
 * between calls, so each one works from the current children and fields.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/render/screen.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Columns and rows for n cells in a rect `width` wide.
std::pair<int, int> gridShape(const GridLayoutGroup& g, int n, float width) {
    int cols = 1;
    switch (g.constraint) {
        case GridConstraint::Flexible: {
            float step = g.cellSize.x + g.spacing.x;
            // Columns need one spacing fewer than their count, so one is added to the width: 320
            // wide with cells of 100 and spacing 10 gives 330 / 110 = 3. The small term keeps a
            // rounding error from losing a column that just fits. A step of zero or less cannot be
            // divided by and puts all cells in one row.
            cols = step > 0 ? int(std::floor((width + g.spacing.x) / step + 1e-4f)) : n;
            break;
        }
        case GridConstraint::FixedColumnCount: cols = g.constraintCount; break;
        case GridConstraint::FixedRowCount: {
            int rows = std::max(1, g.constraintCount);
            // Rounds up: 7 cells in 3 rows need 3 columns.
            cols = (n + rows - 1) / rows;
            break;
        }
    }
    // At least one column keeps the divisions below valid; no more than n keeps empty columns out
    // of the aligned block.
    cols = std::max(1, std::min(cols, std::max(n, 1)));
    return {cols, (n + cols - 1) / cols};
}

}  // namespace

void GridLayoutGroup::arrange() {
    if (!gameObject().isLive()) return;
    std::vector<RectTransform*> cells;
    for (Transform* child : transform().children())
        if (child->gameObject().activeSelf())
            if (auto rt = child->gameObject().getComponent<RectTransform>()) cells.push_back(rt);
    if (cells.empty()) return;

    Vec2 size;
    if (auto r = elementRect(gameObject(), screenSizeOf(world()))) size = r->local.size();
    else if (auto own = getComponent<RectTransform>()) size = own->sizeDelta;

    auto [cols, rows] = gridShape(*this, int(cells.size()), size.x);
    Vec2 block{cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    Vec2 align = alignmentPoint(childAlignment);
    // Offset of the block from the grid's top-left corner, x right, y down.
    Vec2 offset{(size.x - block.x) * align.x, (size.y - block.y) * (1 - align.y)};

    for (size_t i = 0; i < cells.size(); ++i) {
        RectTransform& rt = *cells[i];
        int col = int(i) % cols, row = int(i) / cols;
        float left = offset.x + col * (cellSize.x + spacing.x);
        float top = offset.y + row * (cellSize.y + spacing.y);
        rt.anchorMin = rt.anchorMax = {0, 1};
        rt.sizeDelta = cellSize;
        // The position is that of the cell's pivot, with y turned to point up. For a 100x100 cell
        // at left 0, top 100 with a centred pivot it is (50, -150).
        rt.setAnchoredPosition({left + rt.pivot.x * cellSize.x, -(top + (1 - rt.pivot.y) * cellSize.y)});
    }
}

LONGSHOT_REGISTER_COMPONENT(GridLayoutGroup) {
    type.field("cellSize", &GridLayoutGroup::cellSize)
        .field("spacing", &GridLayoutGroup::spacing)
        .field("constraint", &GridLayoutGroup::constraint)
        .field("constraintCount", &GridLayoutGroup::constraintCount)
        .field("childAlignment", &GridLayoutGroup::childAlignment);
}

}  // namespace engine

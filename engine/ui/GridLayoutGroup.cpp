/*
 * Places equal cells row by row and returns the size they take up with padding. The constraint
 * only decides the number of columns, which stays at least 1 because the cell positions divide by
 * it.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

Vector2 GridLayoutGroup::Arrange(const std::vector<RectTransform*>& children, Vector2 size) {
    const Padding pad = GetPadding();
    const int n = static_cast<int>(children.size());
    int columns = 1;
    switch (_constraint) {
    case GridConstraint::FixedColumnCount:
        columns = _constraintCount;
        break;
    case GridConstraint::FixedRowCount:
        // Rounded up: 7 children in 3 rows need 3 columns. The count is an upper bound, as 5
        // children with a count of 4 give 2 columns and 3 rows.
        columns = std::max(1, (n + _constraintCount - 1) / _constraintCount);
        break;
    case GridConstraint::Flexible: {
        const float step = _cellSize.x + _spacing.x;
        const float inner = size.x - pad.left - pad.right;
        // The last column needs no spacing after it, so one is added: inner 320, cells of 100 and
        // spacing 10 give 330 / 110 = 3.
        const float fit = step > 0 ? std::floor((inner + _spacing.x) / step) : 1;
        // More columns than cells changes nothing; the bound also keeps the conversion defined.
        if (std::isfinite(fit))
            columns = static_cast<int>(std::clamp(fit, 1.0f, static_cast<float>(std::max(1, n))));
        break;
    }
    }
    for (int i = 0; i < n; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        Place(*children[static_cast<size_t>(i)],
              pad.left + static_cast<float>(column) * (_cellSize.x + _spacing.x),
              pad.top + static_cast<float>(row) * (_cellSize.y + _spacing.y), _cellSize.x, _cellSize.y);
    }
    if (n == 0) return {pad.left + pad.right, pad.top + pad.bottom};
    // A single part-filled row is measured by its children, not the full column count.
    const int usedColumns = std::min(columns, n);
    const int rows = (n + columns - 1) / columns;
    return {pad.left + static_cast<float>(usedColumns) * (_cellSize.x + _spacing.x) - _spacing.x + pad.right,
            pad.top + static_cast<float>(rows) * (_cellSize.y + _spacing.y) - _spacing.y + pad.bottom};
}

} // namespace Engine::Ui

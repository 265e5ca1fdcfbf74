#pragma once
#include "engine/ui/LayoutGroup.h"

namespace Engine::Ui {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Cells of one size, filled row by row from the top-left, in sibling order. Flexible fits as many columns as
// the inner width allows (at least one).
class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 CellSize() const { return _cellSize; }
    void SetCellSize(Vector2 size) {
        _cellSize = size;
        SetDirty();
    }
    Vector2 Spacing() const { return _spacing; }
    void SetSpacing(Vector2 spacing) {
        _spacing = spacing;
        SetDirty();
    }
    GridConstraint Constraint() const { return _constraint; }
    void SetConstraint(GridConstraint constraint) {
        _constraint = constraint;
        SetDirty();
    }
    int ConstraintCount() const { return _constraintCount; }
    void SetConstraintCount(int count) {
        _constraintCount = count < 1 ? 1 : count;
        SetDirty();
    }

protected:
    Vector2 Arrange(const std::vector<RectTransform*>& children, Vector2 size) override;

private:
    Vector2 _cellSize{100, 100};
    Vector2 _spacing{};
    GridConstraint _constraint = GridConstraint::Flexible;
    int _constraintCount = 2;
};

} // namespace Engine::Ui

#pragma once
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in a grid of equal cells (cellSize, `spacing` apart), filled from startCorner along
// startAxis. The number of columns (or rows) is fixed by the constraint, or, when flexible, as
// many as fit in the rect. Children are sized to the cells; the grid is aligned in the padded
// rect by childAlignment.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Corner startCorner() const { return startCorner_; }
    void set_startCorner(Corner c) { startCorner_ = c; }
    Axis startAxis() const { return startAxis_; }
    void set_startAxis(Axis a) { startAxis_ = a; }
    Vector2 cellSize() const { return cellSize_; }
    void set_cellSize(const Vector2& s) { cellSize_ = s; }
    Vector2 spacing() const { return spacing_; }
    void set_spacing(const Vector2& s) { spacing_ = s; }
    Constraint constraint() const { return constraint_; }
    void set_constraint(Constraint c) { constraint_ = c; }
    int constraintCount() const { return constraintCount_; }
    void set_constraintCount(int n) { constraintCount_ = n > 0 ? n : 1; }

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    Sizes Calculate(int axis) const override;

private:
    friend void RegisterUITypes();
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Vector2 cellSize_{100, 100};
    Vector2 spacing_{0, 0};
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

} // namespace engine

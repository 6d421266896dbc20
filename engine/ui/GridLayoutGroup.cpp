/*
 * Computes how much room a grid of equal cells asks for, then places the children in it. Calculate
 * turns a column or row count into a size per axis; for a flexible grid the vertical answer
 * depends on the current rect width, so the width must be settled first. The horizontal step only
 * sizes the children, and the vertical step works out the counts from the rect and positions each
 * child.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }

// How many cells of `cell` with `spacing` fit in `space`.
int Fit(float space, float cell, float spacing) {
    if (cell + spacing <= 0) return INT_MAX;
    // n cells have n - 1 gaps, so one extra spacing makes the division exact: space 320, cell 100
    // and spacing 10 give 330 / 110 = 3. The 0.001 keeps float rounding from losing a cell that
    // just fits, and the result is at least 1 however narrow the space.
    return std::max(1, static_cast<int>(std::floor((space + spacing + 0.001f) / (cell + spacing))));
}
} // namespace

LayoutGroup::Sizes GridLayoutGroup::Calculate(int axis) const {
    int n = static_cast<int>(rectChildren().size());
    int minCells = 1, preferredCells = 1;
    if (axis == 0) {
        if (constraint_ == Constraint::FixedColumnCount) minCells = preferredCells = constraintCount_;
        else if (constraint_ == Constraint::FixedRowCount) minCells = preferredCells = CeilDiv(n, constraintCount_);
        else preferredCells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    } else {
        if (constraint_ == Constraint::FixedColumnCount) {
            minCells = CeilDiv(n, constraintCount_);
        } else if (constraint_ == Constraint::FixedRowCount) {
            minCells = constraintCount_;
        } else {
            const RectTransform* rt = rectTransform();
            float width = rt ? rt->rect().width : 0;
            minCells = CeilDiv(n, Fit(width - static_cast<float>(padding_.horizontal()), cellSize_.x, spacing_.x));
        }
        preferredCells = minCells;
    }
    float padding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    auto space = [&](int cells) {
        // The last cell has no gap after it: padding 20 and 3 cells of 100 with spacing 10 give 20
        // + 330 - 10 = 340.
        return padding + (cellSize_[axis] + spacing_[axis]) * static_cast<float>(cells) - spacing_[axis];
    };
    return {space(minCells), std::max(space(minCells), space(preferredCells)), 0};
}

void GridLayoutGroup::SetLayoutHorizontal() {
    // Sizes first; the places follow in the vertical step, when the rect is final.
    for (RectTransform* child : rectChildren()) {
        SetChildAlongAxis(*child, 0, 0, cellSize_.x);
        SetChildAlongAxis(*child, 1, 0, cellSize_.y);
    }
}

void GridLayoutGroup::SetLayoutVertical() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    std::vector<RectTransform*> kids = rectChildren();
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    Rect r = rt->rect();
    int countX = 1, countY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        countX = constraintCount_;
        if (n > countX) countY = CeilDiv(n, countX);
    } else if (constraint_ == Constraint::FixedRowCount) {
        countY = constraintCount_;
        if (n > countY) countX = CeilDiv(n, countY);
    } else {
        countX = Fit(r.width - static_cast<float>(padding_.horizontal()), cellSize_.x, spacing_.x);
        countY = Fit(r.height - static_cast<float>(padding_.vertical()), cellSize_.y, spacing_.y);
    }
    // Relies on the order of Corner: odd values are the right corners, 2 and up the lower ones, so
    // LowerLeft (2) gives 0 and 1.
    int cornerX = static_cast<int>(startCorner_) % 2;
    int cornerY = static_cast<int>(startCorner_) / 2;
    int perMainAxis, actualX, actualY;
    if (startAxis_ == Axis::Horizontal) {
        perMainAxis = countX;
        // Only the columns in use count for alignment: 2 children in a 4-column grid are aligned
        // as a block 2 wide.
        actualX = std::clamp(countX, 1, n);
        actualY = std::clamp(countY, 1, CeilDiv(n, perMainAxis));
    } else {
        perMainAxis = countY;
        actualY = std::clamp(countY, 1, n);
        actualX = std::clamp(countX, 1, CeilDiv(n, perMainAxis));
    }
    Vector2 required(static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
                     static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y);
    Vector2 start(StartOffset(0, required.x), StartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        // With 3 per row, child 3 lands at x 0, y 1; from a right corner with 3 columns in use, x
        // becomes 3 - 1 - 0 = 2.
        int x = startAxis_ == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int y = startAxis_ == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(*kids[i], 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(x), cellSize_.x);
        SetChildAlongAxis(*kids[i], 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(y), cellSize_.y);
    }
}

} // namespace engine

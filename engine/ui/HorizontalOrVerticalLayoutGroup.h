#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Places the children in a row (horizontal) or a column (vertical), `spacing` apart.
//
// Along the line: with "control child size" each child gets a size between its min and
// preferred (all at preferred when they fit), and space left over goes to flexible children
// (every child is flexible with "force expand"); without it children keep their size, and the
// line is aligned by childAlignment when nothing is flexible. Across the line a controlled
// child is as large as the padded rect allows within its min and preferred (or the whole of it
// when flexible); an uncontrolled one keeps its size and is aligned.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void set_spacing(float s) { spacing_ = s; }
    bool childControlWidth() const { return childControlWidth_; }
    void set_childControlWidth(bool on) { childControlWidth_ = on; }
    bool childControlHeight() const { return childControlHeight_; }
    void set_childControlHeight(bool on) { childControlHeight_ = on; }
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    void set_childForceExpandWidth(bool on) { childForceExpandWidth_ = on; }
    bool childForceExpandHeight() const { return childForceExpandHeight_; }
    void set_childForceExpandHeight(bool on) { childForceExpandHeight_ = on; }

    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }

protected:
    friend void RegisterUITypes();
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

    Sizes Calculate(int axis) const override;

private:
    void ChildSizes(const RectTransform& child, int axis, Sizes& out) const;
    void SetChildrenAlongAxis(int axis);
    bool controls(int axis) const { return axis == 0 ? childControlWidth_ : childControlHeight_; }
    bool expands(int axis) const { return axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_; }
    // The axis runs across the line of children.
    bool across(int axis) const { return vertical_ != (axis == 1); }

    bool vertical_;
    float spacing_ = 0;
    bool childControlWidth_ = true;
    bool childControlHeight_ = true;
    bool childForceExpandWidth_ = true;
    bool childForceExpandHeight_ = true;
};

} // namespace engine

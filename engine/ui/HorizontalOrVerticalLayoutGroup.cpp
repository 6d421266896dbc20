/*
 * Measures and places children along one line, using the same code for both axes. ChildSizes gives
 * the min, preferred and flexible size of one child; Calculate combines them into the group's own
 * sizes, and SetChildrenAlongAxis shares out the actual rect from the same numbers. Along the line
 * the children divide the size between them, while across it each is fitted on its own.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/math/Mathf.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child, int axis, Sizes& out) const {
    if (!controls(axis)) {
        out.min = child.rect().size()[axis];
        out.preferred = out.min;
        out.flexible = 0;
    } else {
        out.min = LayoutUtility::GetMinSize(child, axis);
        out.preferred = LayoutUtility::GetPreferredSize(child, axis);
        out.flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too: their slot can grow while their own size stays.
    if (expands(axis)) out.flexible = std::max(out.flexible, 1.0f);
}

LayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::Calculate(int axis) const {
    float padding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    Sizes total{padding, padding, 0};
    std::vector<RectTransform*> kids = rectChildren();
    for (RectTransform* child : kids) {
        Sizes s;
        ChildSizes(*child, axis, s);
        if (across(axis)) {
            total.min = std::max(total.min, s.min + padding);
            total.preferred = std::max(total.preferred, s.preferred + padding);
            total.flexible = std::max(total.flexible, s.flexible);
        } else {
            total.min += s.min + spacing_;
            total.preferred += s.preferred + spacing_;
            total.flexible += s.flexible;
        }
    }
    if (!across(axis) && !kids.empty()) {
        // The loop added a spacing after each child, one more than there are gaps.
        total.min -= spacing_;
        total.preferred -= spacing_;
    }
    total.preferred = std::max(total.min, total.preferred);
    return total;
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float size = rt->rect().size()[axis];
    float alignment = AlignmentOnAxis(axis);
    std::vector<RectTransform*> kids = rectChildren();
    if (across(axis)) {
        float inner = size - static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
        for (RectTransform* child : kids) {
            Sizes s;
            ChildSizes(*child, axis, s);
            // For size 200 and padding 20, inner is 180: an inflexible child with preferred 120
            // gets 120, a flexible one 180, and one with min 190 gets 190, past the padding.
            float required = Mathf::Clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
            float start = StartOffset(axis, required);
            if (controls(axis)) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                float offsetInCell = (required - child->rect().size()[axis]) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }
    Sizes total = Calculate(axis);
    float padding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    float flexibleMultiplier = 0;
    float surplus = size - total.preferred;
    if (surplus > 0) {
        // total.preferred includes the padding and StartOffset adds it again, hence the
        // subtraction. In the other case a surplus of 60 over children with flexible 1 and 2 is 20
        // per unit, so they grow by 20 and 40.
        if (total.flexible == 0) pos = StartOffset(axis, total.preferred - padding);
        else flexibleMultiplier = surplus / total.flexible;
    }
    float minMaxLerp = 0;
    // 0 puts children at min, 1 at preferred: size 150 between 100 and 200 gives 0.5. Equal totals
    // are skipped to avoid dividing by zero.
    if (total.min != total.preferred) minMaxLerp = Mathf::Clamp01((size - total.min) / (total.preferred - total.min));
    for (RectTransform* child : kids) {
        Sizes s;
        ChildSizes(*child, axis, s);
        float childSize = Mathf::Lerp(s.min, s.preferred, minMaxLerp) + s.flexible * flexibleMultiplier;
        if (controls(axis)) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            float offsetInCell = (childSize - child->rect().size()[axis]) * alignment;
            SetChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        // Advances by the slot, not by the size an uncontrolled child kept.
        pos += childSize + spacing_;
    }
}

} // namespace engine

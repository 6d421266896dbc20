/*
 * Resizes the object's own rect one axis at a time, 0 for width and 1 for height, to the minimum
 * or preferred size that LayoutUtility reports.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Fit(int axis) {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
    if (!rt || mode == FitMode::Unconstrained) return;
    float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

} // namespace engine

/*
 * Shared groundwork for layout groups: choosing the children, reporting sizes and turning an
 * alignment into positions. The size getters all go through the derived class's Calculate, and
 * derived classes place children with StartOffset and SetChildAlongAxis. Nothing is cached, so
 * each getter call computes its axis afresh.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float LayoutGroup::minWidth() const { return Calculate(0).min; }
float LayoutGroup::preferredWidth() const { return Calculate(0).preferred; }
float LayoutGroup::flexibleWidth() const { return Calculate(0).flexible; }
float LayoutGroup::minHeight() const { return Calculate(1).min; }
float LayoutGroup::preferredHeight() const { return Calculate(1).preferred; }
float LayoutGroup::flexibleHeight() const { return Calculate(1).flexible; }

// Null when the object has a plain Transform, so callers check it.
RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().children()) {
        auto* rt = dynamic_cast<RectTransform*>(child);
        if (!rt || !child->gameObject().activeInHierarchy() || LayoutUtility::IgnoresLayout(child->gameObject()))
            continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(childAlignment_) : VerticalFractionFromTop(childAlignment_);
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const RectTransform* rt = rectTransform();
    float available = rt ? rt->rect().size()[axis] : 0;
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
    // With width 300, padding 10 on both sides and content 100, the surplus is 180; centred, the
    // start is 10 + 90 = 100. Content that is too large makes the surplus negative, and unless
    // aligned to the left or top it starts before the padding.
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // A negative size, the default, keeps the child's present size and only moves it.
    if (size < 0) size = child.rect().size()[axis];
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

} // namespace engine

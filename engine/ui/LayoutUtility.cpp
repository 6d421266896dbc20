/*
 * Answers size questions about one object by scanning its components for active layout elements
 * and merging what they report. The size getters differ only in the accessor they hand to the
 * shared template. No result is kept, so each call walks the component list again.
 */
#include "engine/ui/LayoutUtility.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <climits>

namespace engine {

namespace {
template <class F>
float Property(const RectTransform& rect, F&& select, float fallback) {
    float value = fallback;
    int best = INT_MIN;
    for (Component* c : rect.gameObject().GetAllComponents()) {
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e || !c->isActiveAndEnabled()) continue;
        float v = select(*e);
        // A negative value means the element has no say on this property, so it is dropped before
        // its priority counts. An element of priority 5 returning -1 does not hide one of priority
        // 1 returning 40.
        if (v < 0) continue;
        int priority = e->layoutPriority();
        if (priority > best) {
            best = priority;
            // Equal priorities take the larger value: 30 and 50 give 50, whatever the component
            // order.
            value = v;
        } else if (priority == best && v > value) {
            value = v;
        }
    }
    return value;
}
} // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                     : Property(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    float preferred = axis == 0 ? Property(
                                      rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0)
                                : Property(
                                      rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0);
    // Min and preferred may come from different components, so a preferred 20 beside a min of 50
    // gives 50.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : Property(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

bool LayoutUtility::IgnoresLayout(const GameObject& go) {
    for (Component* c : go.GetAllComponents()) {
        auto* i = dynamic_cast<ILayoutIgnorer*>(c);
        if (i && c->isActiveAndEnabled() && i->ignoreLayout()) return true;
    }
    return false;
}

} // namespace engine

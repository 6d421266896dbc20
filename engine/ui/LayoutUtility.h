#pragma once

namespace engine {

class GameObject;
class RectTransform;

// What the layout components on an object say about its size along an axis (0 horizontal,
// 1 vertical), merged by priority (see ILayoutElement). Preferred is at least min; flexible
// defaults to 0.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    // An enabled layout element on the object says ignoreLayout.
    static bool IgnoresLayout(const GameObject& go);
};

} // namespace engine

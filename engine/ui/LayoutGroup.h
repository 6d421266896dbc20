#pragma once
#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"

#include <vector>

namespace engine {

class RectTransform;

// Space kept free inside a layout group's rect.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Base of the components that place their children: the children that take part are the
// active ones with a RectTransform that do not ignore layout, in sibling order. Children are
// pinned to the group's top-left corner and placed from there. A group reports the size its
// children need (padding included) as its own min/preferred/flexible size, so groups nest and
// a content size fitter can size a group's object to fit.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    const RectOffset& padding() const { return padding_; }
    void set_padding(const RectOffset& p) { padding_ = p; }
    TextAnchor childAlignment() const { return childAlignment_; }
    void set_childAlignment(TextAnchor a) { childAlignment_ = a; }

    float minWidth() const override;
    float preferredWidth() const override;
    float flexibleWidth() const override;
    float minHeight() const override;
    float preferredHeight() const override;
    float flexibleHeight() const override;

protected:
    friend void RegisterUITypes();
    struct Sizes {
        float min = 0;
        float preferred = 0;
        float flexible = 0;
    };
    // The sizes the children need along an axis (0 horizontal, 1 vertical).
    virtual Sizes Calculate(int axis) const = 0;

    RectTransform* rectTransform() const;
    std::vector<RectTransform*> rectChildren() const;
    // 0..1 along the axis (0 left or top) from childAlignment.
    float AlignmentOnAxis(int axis) const;
    // Where content of the given size starts so that it is aligned in the padded rect.
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Pins the child `pos` from the left (axis 0) or top (axis 1) edge, with `size` or, when
    // negative, its current size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1);

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

} // namespace engine

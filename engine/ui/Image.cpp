/*
 * Turns an image's settings into at most one quad for the draw list. Populate works out the
 * colour, rect and texture area and leaves early when there is nothing to show. AddDrawInputs
 * gathers the image's own settings that shape that quad, so a new one that Populate reads belongs
 * there too.
 */
#include "engine/ui/Image.h"

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>

namespace engine {

void Image::set_fillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

bool Image::AddDrawInputs(DrawInputs& inputs) const {
    // The settings as one block of 4-byte fields (no padding to compare), packed with one append.
    struct Settings {
        std::int32_t type, fillMethod;
        float fillAmount;
        std::int32_t fillOrigin, fillClockwise;
    };
    const Settings settings{static_cast<std::int32_t>(type_), static_cast<std::int32_t>(fillMethod_), fillAmount_,
                            fillOrigin_, fillClockwise_ ? 1 : 0};
    inputs.Add(settings).Add(sprite_);
    return true;
}

void Image::Populate(UIDrawList& list, const UIDrawContext& ctx) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    UIQuad q;
    q.color = FinalColor(ctx.alpha);
    if (q.color.a <= 0) return;
    q.texture = sprite_;
    Rect r = rt->rect();
    Rect local = r;
    if (type_ == Type::Filled) {
        // Clamped again so that the cuts below stay within the rect whatever the field holds.
        float a = Mathf::Clamp01(fillAmount_);
        if (a <= 0) return;
        switch (fillMethod_) {
        case FillMethod::Horizontal: {
            float w = r.width * a;
            bool fromRight = fillOrigin_ == 1;
            local = Rect(fromRight ? r.xMax() - w : r.x, r.y, w, r.height);
            // The texture is cropped to match, not squeezed: at 0.25 from the right, a 200 wide
            // rect draws its last 50 units with u from 0.75 to 1.
            q.uv = Rect(fromRight ? 1 - a : 0, 0, a, 1);
            break;
        }
        case FillMethod::Vertical: {
            float h = r.height * a;
            bool fromTop = fillOrigin_ == 1;
            local = Rect(r.x, fromTop ? r.yMax() - h : r.y, r.width, h);
            q.uv = Rect(0, fromTop ? 1 - a : 0, 1, a);
            break;
        }
        default:
            // The other methods keep the full rect and pass the fill settings on with the quad.
            q.radialFill = true;
            q.fillMethod = fillMethod_;
            q.fillAmount = a;
            q.fillOrigin = fillOrigin_;
            q.fillClockwise = fillClockwise_;
            break;
        }
    }
    PlaceQuad(q, local);
    list.AddQuad(ctx, *this, std::move(q));
}

} // namespace engine

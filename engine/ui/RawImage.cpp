/*
 * Draws a texture as one tinted quad filling the rect, and reports the texture and uv values that
 * the quad is built from.
 */
#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

bool RawImage::AddDrawInputs(DrawInputs& inputs) const {
    inputs.Add(texture_.get()).Add(uvRect_);
    if (texture_) inputs.Add(texture_->path()).Add(texture_->name());
    return true;
}

void RawImage::Populate(UIDrawList& list, const UIDrawContext& ctx) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    UIQuad q;
    q.color = FinalColor(ctx.alpha);
    // A fully transparent image adds no quad.
    if (q.color.a <= 0) return;
    q.textureAsset = texture_;
    // The name identifies a texture that has no path.
    if (texture_) q.texture = texture_->path().empty() ? texture_->name() : texture_->path();
    q.uv = uvRect_;
    PlaceQuad(q, rt->rect());
    list.AddQuad(ctx, *this, std::move(q));
}

} // namespace engine

/*
 * Manages the CPU pixel buffer of a render target and remembers which target is active. The size
 * can be changed before Create or after Release, and created_ guards that order.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
// Weak: being the active target does not keep a texture alive.
std::weak_ptr<RenderTexture>& Active() {
    static std::weak_ptr<RenderTexture> active;
    return active;
}
} // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : Texture({}, width, height), depth_(depth), format_(format) {}

// The buffer is sized once, in Create, so a later change of width would no longer match the
// pixels.
void RenderTexture::set_width(int w) {
    if (created_) Log::Error("RenderTexture " + name() + ": can't resize a created texture; Release it first");
    else width_ = w;
}

void RenderTexture::set_height(int h) {
    if (created_) Log::Error("RenderTexture " + name() + ": can't resize a created texture; Release it first");
    else height_ = h;
}

// Calling this on a created texture succeeds and keeps its pixels.
bool RenderTexture::Create() {
    if (created_) return true;
    if (width_ <= 0 || height_ <= 0) {
        Log::Error("RenderTexture " + name() + ": can't create a " + std::to_string(width_) + "x" +
                   std::to_string(height_) + " texture");
        return false;
    }
    // The casts come before the product, as 65536 by 65536 would overflow an int.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32(0, 0, 0, 0));
    created_ = true;
    MarkUpdated();
    return true;
}

void RenderTexture::Release() {
    // clear() alone would keep the capacity.
    pixels_.clear();
    pixels_.shrink_to_fit();
    created_ = false;
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return Active().lock(); }
void RenderTexture::set_active(const std::shared_ptr<RenderTexture>& target) { Active() = target; }

} // namespace engine

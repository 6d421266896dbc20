#pragma once
#include "engine/math/Color32.h"
#include "engine/render/Texture.h"

#include <memory>
#include <vector>

namespace engine {

enum class RenderTextureFormat { ARGB32, Default, Depth, ARGBHalf, RGB565 };

// A texture cameras draw into. The colour buffer lives on the CPU (row 0 at the bottom) so a
// headless renderer can fill it and tests can read it; a GL renderer mirrors it in a frame
// buffer. Nothing is allocated until Create (a camera creates its target when it renders).
class RenderTexture : public Texture {
public:
    // depth is the depth buffer's bits (0, 16 or 24).
    RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::ARGB32);

    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    // Size can change only while nothing is allocated.
    void set_width(int w);
    void set_height(int h);

    // Allocates the buffer (cleared to transparent black); false, with an error, for an empty size.
    bool Create();
    // Frees the buffer; the texture can be created again.
    void Release();
    bool IsCreated() const { return created_; }
    std::vector<Color32>& pixels() { return pixels_; }
    const std::vector<Color32>& pixels() const { return pixels_; }
    // Tells users of the texture that a renderer wrote new pixels.
    void MarkRendered() { MarkUpdated(); }

    // The target of the current draw; null for the screen.
    static std::shared_ptr<RenderTexture> active();
    static void set_active(const std::shared_ptr<RenderTexture>& target);

private:
    int depth_;
    RenderTextureFormat format_;
    bool created_ = false;
    std::vector<Color32> pixels_;
};

} // namespace engine

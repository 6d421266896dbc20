#pragma once
#include <cstdint>
#include <vector>

namespace streetrace {

// Draws the window until the OpenGL renderer takes over: the UI's rectangles in their colours,
// alpha-blended over the main camera's background on the CPU and copied to the window in one
// blit. Text, textures and the 3D world are not drawn. Same shape as the renderer: made with a
// current OpenGL 3.3 context, one RenderFrame per frame.
class StandInRenderer {
public:
    // Throws std::runtime_error when the context lacks the framebuffer functions it needs.
    StandInRenderer();
    ~StandInRenderer();
    StandInRenderer(const StandInRenderer&) = delete;
    StandInRenderer& operator=(const StandInRenderer&) = delete;

    void RenderFrame(int drawableWidth, int drawableHeight);
    int DrawCallsLastFrame() const { return drawCalls_; }

private:
    void Resize(int width, int height);

    std::vector<uint8_t> pixels_; // RGBA, bottom row first as OpenGL keeps them
    int width_ = 0;
    int height_ = 0;
    unsigned texture_ = 0;
    unsigned framebuffer_ = 0;
    int drawCalls_ = 0;
};

} // namespace streetrace

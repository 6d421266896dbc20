#pragma once
#include <memory>
#include <string>

namespace engine::gl {

// An OpenGL 3.3 core context without a window or display, through EGL (Mesa's surfaceless
// platform, or its software device), with a frame buffer of the given size bound for
// drawing and reading. On a machine without a GPU, Mesa draws with llvmpipe. For tests,
// benchmarks and tools that draw pictures; the game's window makes its own context.
class GLOffscreenContext {
public:
    // Makes the context current; throws std::runtime_error saying what is missing.
    GLOffscreenContext(int width, int height);
    ~GLOffscreenContext();
    GLOffscreenContext(const GLOffscreenContext&) = delete;
    GLOffscreenContext& operator=(const GLOffscreenContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Binds this context's frame buffer again (after code that bound another).
    void Bind() const;

private:
    struct Egl;
    std::unique_ptr<Egl> egl_;
    int width_, height_;
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
};

} // namespace engine::gl

/*
 * Paints the UI's quads in main memory over the main camera's background colour, then hands the
 * result to OpenGL. RenderFrame rebuilds the whole pixel buffer on each drawn frame, blends the
 * quads in list order, uploads the buffer to one texture and blits that to the window's
 * framebuffer. Resize keeps the buffer, the texture and the remembered size in step. Construction,
 * drawing and destruction all need the OpenGL context to be current; swapping the window's buffers
 * is left to the caller.
 */
#include "StandInRenderer.h"

#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIDrawList.h"

#include <SDL2/SDL_video.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace streetrace {

namespace {

// The OpenGL 3 framebuffer functions, which libGL doesn't export directly.
struct Gl3 {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

    static const Gl3& Get() {
        // Looked up once, on the first call, and reused from then on. The constructor makes that
        // call before anything else here can, so the context must exist by then.
        static const Gl3 gl = [] {
            Gl3 g;
            g.genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
            g.deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteFramebuffers"));
            g.bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
            g.framebufferTexture2D =
                reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
            g.blitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBlitFramebuffer"));
            return g;
        }();
        return gl;
    }
    bool complete() const {
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferTexture2D && blitFramebuffer;
    }
};

// Clamped first, because a value outside 0..255 wouldn't survive the cast. 0.5 becomes 127.5 and
// rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

StandInRenderer::StandInRenderer() {
    const Gl3& gl = Gl3::Get();
    // Checked before any OpenGL object is made: a throwing constructor gets no destructor call, so
    // nothing would release them.
    if (!gl.complete()) throw std::runtime_error("the OpenGL context has no framebuffer objects");
    glGenTextures(1, &texture_);
    gl.genFramebuffers(1, &framebuffer_);
}

StandInRenderer::~StandInRenderer() {
    // The pointer can't be null here, since the constructor throws without it.
    Gl3::Get().deleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
}

void StandInRenderer::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    // Four bytes a pixel, 3686400 for 1280x720. The cast comes first so the whole product is
    // computed in size_t.
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Only reserves storage; RenderFrame uploads the pixels later in the same call.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // There is just one mipmap level, so the default filter, which expects more, is replaced.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const Gl3& gl = Gl3::Get();
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl.framebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void StandInRenderer::RenderFrame(int width, int height) {
    // An empty window keeps the previous pixels and draw count.
    if (width <= 0 || height <= 0) return;
    if (width != width_ || height != height_) Resize(width, height);

    engine::Color background = engine::Color::black;
    if (engine::Camera* camera = engine::Camera::main()) background = camera->backgroundColor();
    const uint8_t clear[4] = {Byte(background.r), Byte(background.g), Byte(background.b), 255};
    // Covers the whole buffer, so no trace of the previous frame is blended into this one.
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(clear, clear + 4, pixels_.begin() + static_cast<long>(i));

    drawCalls_ = 0;
    for (const engine::UIDrawCommand& command : engine::UIDrawList::Current().commands()) {
        if (command.kind != engine::UIDrawCommand::Kind::Quad) continue;
        const engine::UIQuad& quad = command.quad;
        const float alpha = std::clamp(quad.color.a, 0.0f, 1.0f);
        // Quads that would leave no mark are skipped and don't count as draw calls.
        if (alpha <= 0 || (quad.radialFill && quad.fillAmount <= 0)) continue;
        engine::Rect r = quad.rect;
        if (command.clipped)
            r = engine::Rect::MinMaxRect(std::max(r.xMin(), command.clip.xMin()), std::max(r.yMin(), command.clip.yMin()),
                                         std::min(r.xMax(), command.clip.xMax()), std::min(r.yMax(), command.clip.yMax()));
        // Pixel centres inside the rectangle; UI pixels start at the bottom, like the rows here.
        const int x0 = std::max(0, static_cast<int>(std::lround(r.xMin())));
        // Rounding an edge decides by pixel centre: pixel 10 has its centre at 10.5, so a left
        // edge at 10.4 includes it and one at 10.6 doesn't. Quads sharing an edge round it alike
        // and neither overlap nor leave a gap.
        const int x1 = std::min(width, static_cast<int>(std::lround(r.xMax())));
        const int y0 = std::max(0, static_cast<int>(std::lround(r.yMin())));
        const int y1 = std::min(height, static_cast<int>(std::lround(r.yMax())));
        // Also drops quads that the clip or the window excludes entirely, where the start ends up
        // past the end.
        if (x0 >= x1 || y0 >= y1) continue;
        const unsigned a = Byte(alpha);
        // Colour times alpha is the same for the whole quad, so it is worked out once, outside the
        // loops.
        const unsigned src[3] = {Byte(quad.color.r) * a, Byte(quad.color.g) * a, Byte(quad.color.b) * a};
        for (int y = y0; y < y1; ++y) {
            // Row 0 is the bottom row, as in OpenGL, so the upload needs no flip.
            uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width + x0) * 4;
            // Adding 127 rounds to nearest. White at alpha 128 over 100 gives (32640 + 12700 +
            // 127) / 255 = 178. The sum never exceeds 65152, so the result fits a byte. The fourth
            // byte stays 255.
            for (int x = x0; x < x1; ++x, p += 4)
                for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((src[c] + p[c] * (255 - a) + 127) / 255);
        }
        ++drawCalls_;
    }

    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are tightly packed, whatever alignment other code has set.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    const Gl3& gl = Gl3::Get();
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // Source and target have the same size, so each pixel is copied one to one.
    gl.blitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

} // namespace streetrace

/*
 * Draws whole frames, or a single camera on request, into the frame buffer the caller has bound.
 * RenderFrame clears it, draws the cameras and then the UI on top, and finally lets the caches
 * drop what is no longer used. RenderCamera skips the clear, the UI and that cleanup. The
 * constructor checks the context before it creates any part, then installs a camera hook and a
 * text measuring function, which the destructor takes out again.
 */
#include "engine/render/gl/GLRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GL.h"
#include "engine/render/gl/GLDynamicGeometry.h"
#include "engine/render/gl/GLGlyphAtlas.h"
#include "engine/render/gl/GLMeshCache.h"
#include "engine/render/gl/GLSceneRenderer.h"
#include "engine/render/gl/GLTextureCache.h"
#include "engine/render/gl/GLUIRenderer.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace engine::gl {

// The order of the members matters: they are built from top to bottom and destroyed in reverse, so
// dynamic, scene and ui come after the caches and the atlas they refer to.
struct GLRenderer::Parts {
    GLMeshCache meshes;
    GLTextureCache textures;
    GLGlyphAtlas atlas;
    GLDynamicGeometry dynamic{atlas};
    GLSceneRenderer scene;
    GLUIRenderer ui;

    // The scene and the UI get a reference to the renderer's own counter, so both add to one
    // total.
    explicit Parts(int& drawCalls)
        : scene(meshes, textures, dynamic, atlas, drawCalls), ui(textures, atlas, drawCalls) {}
};

namespace {

std::string Text(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Fails clearly, before any other GL call, when there is no usable context.
void RequireContext() {
    const std::string version = Text(GL_VERSION);
    if (version.empty())
        throw std::runtime_error("The OpenGL renderer needs a current OpenGL 3.3 context, and none is current");
    int major = 0, minor = 0;
    // A version of "3.2" gives 32 and is refused, "4.6" gives 46 and passes. An OpenGL ES string
    // starts with letters, so no number is read and it is refused too.
    if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) != 2 || major * 10 + minor < 33)
        throw std::runtime_error("The OpenGL renderer needs OpenGL 3.3 core; this context is OpenGL " + version +
                                 " on " + Text(GL_RENDERER));
}

// Has to run before glClear, which obeys the scissor test and the colour and depth masks: a depth
// mask left off would keep the old depth values.
void DefaultState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFrontFace(GL_CW);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

GLuint BoundFramebuffer() {
    GLint id = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &id);
    return static_cast<GLuint>(id);
}

} // namespace

GLRenderer::GLRenderer() {
    RequireContext();
    parts_ = std::make_unique<Parts>(drawCalls_);
    // The hook holds a bare this, so it must be removed before the renderer goes. It uses the size
    // of the last frame, or the camera's screen size while there has been none with an area.
    Camera::SetRenderHook([this](Camera& camera) {
        if (lastWidth_ > 0 && lastHeight_ > 0) {
            RenderCamera(camera, lastWidth_, lastHeight_);
        } else {
            const Vector2 size = Camera::screenSize();
            RenderCamera(camera, static_cast<int>(size.x), static_cast<int>(size.y));
        }
    });
    // The layout measures with the font the text is drawn in.
    std::shared_ptr<Font> font = Font::Default();
    // The capture shares ownership of the font, keeping it alive as long as the function is
    // installed. Sizes are rounded to whole pixels and held to 1 or more: 12.6 measures as 13, 0.3
    // as 1.
    TextLayout::SetAdvanceFunction([font](char32_t c, float size, bool) {
        CharacterInfo info;
        font->GetCharacterInfo(c, std::max(1, static_cast<int>(std::lround(size))), FontStyle::Normal, info);
        return static_cast<float>(info.advance);
    });
    if (!font->dynamic())
        Log::Warning(std::string("No TrueType font at ") + Font::kSystemFontFile +
                     " (package fonts-wqy-microhei): text is measured but not drawn");
    Log::Info("Renderer: " + description());
}

GLRenderer::~GLRenderer() {
    Camera::SetRenderHook(nullptr);
    TextLayout::SetAdvanceFunction(nullptr);
}

std::string GLRenderer::description() const { return "OpenGL " + Text(GL_VERSION) + " on " + Text(GL_RENDERER); }

int GLRenderer::DrawCallsLastFrame() const { return lastDrawCalls_; }

void GLRenderer::RenderFrame(int drawableWidth, int drawableHeight) {
    drawCalls_ = 0;
    lastWidth_ = drawableWidth;
    lastHeight_ = drawableHeight;
    // Noted before anything is drawn, since drawing into a camera's target texture changes the
    // binding.
    const GLuint screen = BoundFramebuffer();
    DefaultState();
    if (drawableWidth > 0 && drawableHeight > 0) {
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        parts_->scene.BeginFrame();
        std::vector<Camera*> cameras = Camera::allCameras();
        // Cameras that draw into textures go first, so the others can show those textures.
        std::stable_partition(cameras.begin(), cameras.end(),
                              [](const Camera* c) { return c->targetTexture() != nullptr; });
        for (Camera* c : cameras) parts_->scene.Render(*c, screen, drawableWidth, drawableHeight);

        glBindFramebuffer(GL_FRAMEBUFFER, screen);
        parts_->ui.Draw(UIDrawList::Current(), drawableWidth, drawableHeight);
    }
    // Runs even when the drawable has no area. EndFrame comes before Collect, so buffers of meshes
    // it lets go can be freed in this same frame.
    parts_->dynamic.EndFrame();
    parts_->meshes.Collect();
    parts_->textures.Collect();
    // Published at the end, so the count read between frames is a complete one. Draws made by
    // RenderCamera between frames are left out, because the next frame starts again from 0.
    lastDrawCalls_ = drawCalls_;
}

void GLRenderer::RenderCamera(Camera& camera, int drawableWidth, int drawableHeight) {
    const GLuint screen = BoundFramebuffer();
    DefaultState();
    parts_->scene.BeginFrame();
    parts_->scene.Render(camera, screen, drawableWidth, drawableHeight);
}

bool GLRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
    if (width <= 0 || height <= 0) return false;
    // Clears errors left by earlier calls, so that the check at the end speaks for this read
    // alone.
    while (glGetError() != GL_NO_ERROR) {}
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Rows are packed without gaps to fit the buffer: 3 pixels take 12 bytes, which an alignment
    // of 8 would stretch to 16. The bottom row comes first, as GL counts rows upwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

} // namespace engine::gl

/*
 * Asks the size source anew on each Render and hands the result, cut to whole pixels, to the
 * renderer. The destructor leaves the engine before the renderer is destroyed.
 */
#include "engine/render/gl/GLRenderSystem.h"

#include "engine/render/gl/GLRenderer.h"

namespace engine::gl {

GLRenderSystem::GLRenderSystem(std::function<Vector2()> drawableSize)
    : drawableSize_(std::move(drawableSize)), renderer_(std::make_unique<GLRenderer>()) {}

GLRenderSystem::~GLRenderSystem() { Engine::RemoveSystem(this); }

void GLRenderSystem::Render() {
    const Vector2 size = drawableSize_();
    renderer_->RenderFrame(static_cast<int>(size.x), static_cast<int>(size.y));
}

} // namespace engine::gl

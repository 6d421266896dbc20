#pragma once
#include "engine/core/Engine.h"
#include "engine/math/Vector2.h"

#include <functional>
#include <memory>

namespace engine::gl {

class GLRenderer;

// Plugs the GL renderer into the frame loop: each frame's render step draws the cameras and
// the UI into the frame buffer bound at that time, at the size the source gives (the
// window's drawable size in pixels, which may be larger than Screen's size on a high-density
// display: the picture is scaled, the game's screen coordinates stay in Screen's units).
// Add it after SetupEngine(), so the UI's draw list of the frame is made before it draws:
//   engine::gl::GLRenderSystem render([window] { int w, h; SDL_GL_GetDrawableSize(window, &w, &h);
//                                                return engine::Vector2(w, h); });
//   engine::Engine::AddSystem(&render);   // then each frame: Engine::Frame(); swap buffers
class GLRenderSystem : public EngineSystem {
public:
    // Makes the renderer: the GL context must be current (throws std::runtime_error otherwise).
    explicit GLRenderSystem(std::function<Vector2()> drawableSize);
    ~GLRenderSystem() override;

    void Render() override;

    GLRenderer& renderer() { return *renderer_; }

private:
    std::function<Vector2()> drawableSize_;
    std::unique_ptr<GLRenderer> renderer_;
};

} // namespace engine::gl

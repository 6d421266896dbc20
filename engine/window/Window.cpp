#include "engine/window/Window.h"

#include "engine/core/Log.h"
#include "engine/ui/Screen.h"
#include "engine/window/SdlInput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// SDL's D-Bus connection keeps a buffer that D-Bus never frees; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace engine {

namespace {

void QuitSdl() {
#if defined(__SANITIZE_ADDRESS__)
    // The system's OpenGL driver is unloaded with the display, and what it still holds then
    // reads as leaked: sanitized builds look for leaks while it is loaded.
    __lsan_do_leak_check();
#endif
    SDL_Quit();
}

bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
    if (key.repeat) return false;
    return key.keysym.sym == SDLK_F11 ||
           ((key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0);
}

} // namespace

Window::Window(const WindowOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw WindowUnavailable(std::string("no display: ") + SDL_GetError());
    // With no display SDL settles for a window nobody can see; only take one when asked to.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_Quit();
        throw WindowUnavailable("no display: neither DISPLAY nor WAYLAND_DISPLAY names one that can be opened");
    }
    auto fail = [this](const std::string& what) {
        const std::string reason = what + SDL_GetError();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        QuitSdl();
        throw WindowUnavailable(reason);
    };
    // Gamepads are welcome, not needed.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("No gamepad support: ") + SDL_GetError());

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, options.width), std::max(1, options.height), flags);
    if (!window_) fail("can't open a window: ");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) fail("no OpenGL 3.3 core context: ");
    fullscreen_ = options.fullscreen;
    windowedWidth_ = std::max(1, options.width);
    windowedHeight_ = std::max(1, options.height);
    // Adaptive vsync where there is one, else plain vsync; without either the frame loop paces itself.
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    UpdateSize(nullptr);
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    QuitSdl();
}

std::string Window::glDescription() const {
    auto text = [](GLenum what) {
        const auto* s = reinterpret_cast<const char*>(glGetString(what));
        return std::string(s ? s : "?");
    };
    return "OpenGL " + text(GL_VERSION) + " on " + text(GL_RENDERER);
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Can't switch the full screen: ") + SDL_GetError());
        return;
    }
    // Without a window manager nothing gives the window its old size back.
    if (!on && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    fullscreen_ = on;
    UpdateSize(nullptr);
}

void Window::UpdateSize(SdlInput* input) {
    int pointsWidth = 0, pointsHeight = 0;
    SDL_GetWindowSize(window_, &pointsWidth, &pointsHeight);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    // The UI and the cameras work in pixels of what is drawn.
    if (Screen::width() != drawableWidth_ || Screen::height() != drawableHeight_)
        Screen::SetSize(drawableWidth_, drawableHeight_);
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &dpi, nullptr, nullptr) == 0) Screen::set_dpi(dpi);
    if (input) input->SetWindowSize(pointsWidth, pointsHeight, drawableWidth_, drawableHeight_);
}

bool Window::PollEvents(SdlInput& input) {
    UpdateSize(&input);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED: UpdateSize(&input); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: input.ReleaseAll(); break;
            case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
            default: break;
            }
            break;
        case SDL_KEYDOWN:
            if (IsFullscreenKey(e.key)) SetFullscreen(!fullscreen_);
            else input.Handle(e);
            break;
        default: input.Handle(e); break;
        }
    }
    UpdateSize(&input);
    return !closed_;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

} // namespace engine

#pragma once
#include <stdexcept>
#include <string>

struct SDL_Window;

namespace engine {

class SdlInput;

struct WindowOptions {
    std::string title = "StreetRace";
    int width = 1280; // points; the drawable may have more pixels on a high-DPI screen
    int height = 720;
    bool fullscreen = false;
};

// No window can be had: no display, or no OpenGL 3.3 core context on it. The text says why.
class WindowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game's one window on SDL2, resizable and high-DPI aware, with an OpenGL 3.3 core context
// current on the thread that made it. It keeps engine::Screen at the drawable's size in pixels.
// F11 and Alt+Enter switch between the window and the desktop-sized full screen.
class Window {
public:
    // Throws WindowUnavailable when there is no window to be had.
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes every waiting event: window events here, input to `input`. False once the window
    // was closed (or the program was asked to end, e.g. by Ctrl+C).
    bool PollEvents(SdlInput& input);
    // Shows what was drawn; waits for the display when it can (vsync).
    void SwapBuffers();

    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    // The display's refresh rate in Hz (60 when it doesn't say).
    int refreshRate() const;
    // The swap waits for the display's refresh.
    bool vsync() const { return vsync_; }
    // The OpenGL version and renderer, for the log.
    std::string glDescription() const;
    SDL_Window* handle() const { return window_; }

private:
    void UpdateSize(SdlInput* input);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    int windowedWidth_ = 0; // the size to go back to from the full screen, in points
    int windowedHeight_ = 0;
    bool vsync_ = false;
    bool closed_ = false;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
};

} // namespace engine

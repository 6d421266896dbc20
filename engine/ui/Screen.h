#pragma once

namespace engine {

// The size of the game's view in pixels. The window backend sets it when the window opens or
// is resized; headless runs and tests set it by hand. Canvases lay themselves out to it.
class Screen {
public:
    Screen() = delete;

    static int width();
    static int height();
    // Pixels per inch the platform reports (96 when it does not know).
    static float dpi();

    // Sets the size (at least 1×1) and lays the canvases out again at once.
    static void SetSize(int width, int height);
    static void set_dpi(float dpi);
};

} // namespace engine

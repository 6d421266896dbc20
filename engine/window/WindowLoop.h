#pragma once
#include "engine/window/FramePacer.h"

#include <functional>

namespace engine {

class SdlInput;
class Window;

// The windowed frame loop: the window's events, one engine frame on the system clock, drawing,
// showing it, and waiting for the display. It ends when the window closes, the game quits or
// the frame limit is reached.
class WindowLoop {
public:
    // Draws the frame into the window's drawable (the renderer).
    using Draw = std::function<void(int drawableWidth, int drawableHeight)>;
    // After drawing, before the frame is shown; `frame` counts from 1 (screenshots).
    using AfterDraw = std::function<void(long frame)>;

    WindowLoop(Window& window, SdlInput& input);
    void SetDraw(Draw draw) { draw_ = std::move(draw); }
    void SetAfterDraw(AfterDraw afterDraw) { afterDraw_ = std::move(afterDraw); }

    // Runs frames until the end; returns how many ran. maxFrames < 0: no limit.
    long Run(long maxFrames = -1);

private:
    Window& window_;
    SdlInput& input_;
    Draw draw_;
    AfterDraw afterDraw_;
    FramePacer pacer_;
};

} // namespace engine

#include "engine/window/WindowLoop.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/window/SdlInput.h"
#include "engine/window/Window.h"

#include <algorithm>

namespace engine {

WindowLoop::WindowLoop(Window& window, SdlInput& input) : window_(window), input_(input) {}

long WindowLoop::Run(long maxFrames) {
    long frame = 0;
    while (maxFrames < 0 || frame < maxFrames) {
        if (!window_.PollEvents(input_) || Engine::quitRequested()) break;
        Engine::Frame();
        ++frame;
        if (draw_) draw_(window_.drawableWidth(), window_.drawableHeight());
        if (afterDraw_) afterDraw_(frame);
        window_.SwapBuffers();
        // The display's rate, or the game's lower target. The pacer also guards a vsync that
        // does not really wait (virtual displays): with a working one it never sleeps.
        const int target = Time::targetFrameRate();
        const int display = window_.refreshRate();
        pacer_.SetRate(target > 0 ? std::min(target, display) : display);
        pacer_.Wait();
        if (Engine::quitRequested()) break;
    }
    return frame;
}

} // namespace engine

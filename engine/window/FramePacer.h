#pragma once
#include <chrono>

namespace engine {

// Keeps frames at most one per period when the display's vsync doesn't: after each frame it
// sleeps until the next frame is due. A frame that ran late starts the count again rather than
// hurrying the frames after it.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Frames per second; 0 or less leaves frames unpaced.
    void SetRate(double framesPerSecond);
    // Called once a frame is shown.
    void Wait();

private:
    Clock::duration period_{};
    Clock::time_point next_{};
    bool started_ = false;
};

} // namespace engine

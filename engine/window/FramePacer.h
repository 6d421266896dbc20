#pragma once
#include <chrono>
#include <functional>
#include <thread>

namespace engine {

// Keeps frames at most one per period when the display's vsync doesn't: after each frame it
// sleeps until the next frame is due. A frame that ran late starts the count again rather than
// hurrying the frames after it.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The clock and the sleep; tests pass their own.
    FramePacer(
        std::function<Clock::time_point()> now = Clock::now,
        std::function<void(Clock::time_point)> sleepUntil = [](Clock::time_point t) {
            std::this_thread::sleep_until(t);
        });

    // Frames per second; 0 or less leaves frames unpaced.
    void SetRate(double framesPerSecond);
    // Called once a frame is shown.
    void Wait();

private:
    std::function<Clock::time_point()> now_;
    std::function<void(Clock::time_point)> sleepUntil_;
    Clock::duration period_{};
    Clock::time_point next_{};
    bool started_ = false;
};

} // namespace engine

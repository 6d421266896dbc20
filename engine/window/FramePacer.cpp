#include "engine/window/FramePacer.h"

#include <thread>

namespace engine {

void FramePacer::SetRate(double framesPerSecond) {
    const Clock::duration period = framesPerSecond > 0
        ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))
        : Clock::duration::zero();
    if (period != period_) started_ = false;
    period_ = period;
}

void FramePacer::Wait() {
    if (period_ <= Clock::duration::zero()) return;
    const Clock::time_point now = Clock::now();
    if (!started_ || now >= next_ + period_) {
        next_ = now + period_; // first frame, or more than a frame late
        started_ = true;
        return;
    }
    if (now < next_) std::this_thread::sleep_until(next_);
    next_ += period_;
}

} // namespace engine

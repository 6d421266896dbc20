/*
 * Keeps a deadline that Wait sleeps until and then moves one period on, or restarts when the frame
 * is too late.
 */
#include "engine/window/FramePacer.h"

namespace engine {

FramePacer::FramePacer(std::function<Clock::time_point()> now, std::function<void(Clock::time_point)> sleepUntil)
    : now_(std::move(now)), sleepUntil_(std::move(sleepUntil)) {}

void FramePacer::SetRate(double framesPerSecond) {
    const Clock::duration period =
        framesPerSecond > 0
            ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))
            : Clock::duration::zero();
    if (period != period_) started_ = false;
    period_ = period;
}

void FramePacer::Wait() {
    if (period_ <= Clock::duration::zero()) return;
    const Clock::time_point now = now_();
    if (!started_ || now >= next_ + period_) {
        next_ = now + period_; // the first frame, or one more than a frame late
        started_ = true;
        return;
    }
    if (now < next_) sleepUntil_(next_);
    // Counted from the old deadline, not from now, so small delays don't add up: due at 100 ms,
    // shown at 103, period 16, next due at 116.
    next_ += period_;
}

} // namespace engine

// The test driver: drives the player's car to the end of the race the way a player would,
// through the steering axis and the brake button only (the throttle is the automatic one, or
// the caller holds "Accelerate"), one fixed step per frame.
#pragma once

#include <functional>

namespace streetrace_e2e {

struct RouteDriver {
    int maxSteps = 50 * 600;
    // Stands on the brake the whole race (a race lost by the clock).
    bool holdBrake = false;
    // Called before each step; when it returns true the step is spent on it instead (a tap on a
    // guide that paused the race, say).
    std::function<bool()> interrupt;

    void DriveToTheEnd() const;
};

} // namespace streetrace_e2e

#pragma once

namespace engine {

// A monotonic source of real time in seconds. The app uses the system clock; tests use
// a virtual clock they advance by hand, so "real time" waits are deterministic.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

class SystemClock : public Clock {
public:
    double Now() const override;
};

class VirtualClock : public Clock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

} // namespace engine

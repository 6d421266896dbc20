// The frame pacer on a clock of the test's own: what it sleeps, frame by frame.
#include "engine/window/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using namespace std::chrono_literals;

namespace {

struct FakeTime {
    FramePacer::Clock::time_point now{};
    std::vector<FramePacer::Clock::duration> slept;

    FramePacer Pacer() {
        return FramePacer([this] { return now; },
                          [this](FramePacer::Clock::time_point until) {
                              slept.push_back(until - now);
                              now = until;
                          });
    }
};

TEST(FramePacer, FramesThatWorkFastAreHeldToTheRateAndALateOneIsNotMadeUpFor) {
    FakeTime time;
    FramePacer pacer = time.Pacer();
    pacer.SetRate(50); // 20 ms a frame
    // Each frame works for the given time before it is shown.
    for (auto work : {5ms, 5ms, 15ms, 70ms, 5ms, 5ms}) {
        time.now += work;
        pacer.Wait();
    }
    // The first frame starts the count; the 70 ms frame is late and starts it again.
    const std::vector<FramePacer::Clock::duration> expected = {15ms, 5ms, 15ms, 15ms};
    EXPECT_EQ(time.slept, expected);
}

TEST(FramePacer, NoRateNoSleep) {
    FakeTime time;
    FramePacer pacer = time.Pacer();
    pacer.SetRate(0);
    for (int i = 0; i < 3; ++i) {
        time.now += 1ms;
        pacer.Wait();
    }
    EXPECT_TRUE(time.slept.empty());
}

} // namespace

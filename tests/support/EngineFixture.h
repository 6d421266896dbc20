#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

// Every engine test starts from an empty world on a virtual clock, and steps frames by hand.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::SetClock(std::make_unique<engine::VirtualClock>());
        engine::Engine::Reset();
        engine::Time::set_timeScale(1);
        engine::Time::set_fixedDeltaTime(0.02f);
    }
    void TearDown() override { engine::Engine::Reset(); }

    static void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine::Engine::Step(dt);
    }
};

// Cars driven by the computer round the stadium test track, headless, on the physics.
#include "game/track/CarAI.h"
#include "game/track/GhostCarAI.h"
#include "game/track/MyCarAI.h"
#include "game/track/RaceState.h"
#include "game/track/TrackLevel.h"
#include "game/track/TrafficSignalManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "tests/game/track/TrackTestGround.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace DevAroridi;
using engine::Vector3;

namespace {

class RaceDriveTest : public TrackTestGround {
protected:
    void SetUp() override {
        TrackTestGround::SetUp();
        LoadStadium(StadiumTrack{});
        RaceState& race = RaceState::Instance();
        race.TotalTime = race.LeftTime = 120;
        race.InMatch = true;
        race.CarFinished.Subscribe(nullptr, [this](BaseCar* car) {
            if (!finisher) {
                finisher = car;
                finishTime = RaceState::Instance().GetUsedTime();
            }
        });
    }
    void TearDown() override {
        RaceState::Instance().CarFinished.Clear();
        TrackTestGround::TearDown();
    }

    // What a drive showed: the car's centre farthest across the road (as a fraction of the
    // road's width; 0.5 is the edge), the slowest speed once rolling, the longest time spent
    // below 5 m/s once rolling (a car sticking on a wall), the steps.
    struct Drive {
        float widestOffset = 0;
        float slowest = 1e9f;
        float longestSlow = 0;
        int steps = 0;
    };
    Drive DriveUntilFinished(const BaseCarAI& driver, int maxSteps) {
        Drive d;
        float slow = 0;
        while (!finisher && d.steps < maxSteps) {
            RaceSteps(1);
            ++d.steps;
            // The car's centre across the road, unclamped, as a fraction of the width.
            const auto& rp = driver.CurRoutePoint;
            const float lateral =
                engine::Vector3::Dot(driver.theCar->transform().position() - rp.position, rp.wayWidthDir);
            d.widestOffset = std::max(d.widestOffset, std::fabs(lateral) / rp.wayWidthLen);
            if (d.steps > 250) {
                d.slowest = std::min(d.slowest, driver.GetMoveSpeed());
                slow = driver.GetMoveSpeed() < 5 ? slow + engine::Time::fixedDeltaTime() : 0;
                d.longestSlow = std::max(d.longestSlow, slow);
            }
        }
        return d;
    }

    BaseCar* finisher = nullptr;
    float finishTime = 0;
};

TEST_F(RaceDriveTest, AComputerRivalDrivesFromStartToFinishWithinTheTimeLimit) {
    RaceState& race = RaceState::Instance();
    race.RivalCanDrive = true;
    Car* rival = CarManager::Instance->CreateAICar(StockRecord(), race.GameStartDistance, 0.333f);
    auto* ai = rival->TheAI.As<CarAI>().Get();
    ASSERT_NE(ai, nullptr);
    const Drive d = DriveUntilFinished(*ai, 120 * 50);
    ASSERT_EQ(finisher, rival) << "after " << d.steps << " steps at progress " << ai->currentProgressDistance;
    EXPECT_LT(finishTime, 120);
    // On the road all the way and never stuck.
    EXPECT_LT(d.widestOffset, 0.5f);
    EXPECT_GT(d.slowest, 8.0f);
}

// The rival never brakes: in a bend too tight for its speed it slides into the outer wall,
// scrapes along it and drives on.
TEST_F(RaceDriveTest, InTightWalledBendsTheRivalHitsTheWallAndDrivesOn) {
    for (engine::GameObject* root : engine::World::Get().Roots())
        if (root->name() == "Stadium") engine::DestroyImmediate(root);
    StadiumTrack tight;
    tight.radius = 60;
    tight.straight = 400;
    tight.walls = true;
    tight.checkPoints = {25, 1150};
    LoadStadium(tight);
    RaceState& race = RaceState::Instance();
    race.RivalCanDrive = true;
    Car* rival = CarManager::Instance->CreateAICar(StockRecord(), race.GameStartDistance, 0.333f);
    auto* ai = rival->TheAI.As<CarAI>().Get();
    const Drive d = DriveUntilFinished(*ai, 120 * 50);
    ASSERT_EQ(finisher, rival) << "stopped at progress " << ai->currentProgressDistance;
    EXPECT_LT(finishTime, 120);
    EXPECT_LT(d.widestOffset, 0.5f);
    EXPECT_LT(d.longestSlow, 3.0f); // slowed by the wall, never held there
}

} // namespace

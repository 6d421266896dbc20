// The game's track scenes, every row of the track table: the scene loads and is set up for the
// row, and a car driven by the computer races it start to finish within the row's time.
#include "game/data/ConfigFileManager.h"
#include "game/track/LevelInfo.h"
#include "game/track/RaceState.h"
#include "game/track/TrackLevel.h"
#include "game/track/TrafficSignalManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/CarUtility.h"
#include "tests/game/track/AutoPilot.h"
#include "tests/game/track/TrackTestGround.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/resources/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace DevAroridi;

namespace {

// The parameter is a row's index in the standard level configs, not a scene index; the scene comes
// from the row's SceneIndex.
class TrackScenesDriveTest : public TrackTestGround, public testing::WithParamInterface<int> {};

TEST_P(TrackScenesDriveTest, AComputerDrivenCarRacesTheRowStartToFinish) {
    const std::vector<LevelData>& rows = ConfigFileManager::Instance().GetStandardLevelConfigs();
    // Fails cleanly, before the row is read, if the table is shorter than the range given at the
    // bottom.
    ASSERT_LT(static_cast<size_t>(GetParam()), rows.size());
    const LevelData& row = rows[GetParam()];
    engine::Scene* scene = engine::SceneManager::LoadSceneNow(row.SceneIndex);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(TrackLevel::Instance().Setup(scene->name(), row)) << TrackLevel::Instance().LastError;

    RaceState& race = RaceState::Instance();
    TrackLevel& track = TrackLevel::Instance();
    // Both distances are measured along the route, so they can be taken only after Setup has
    // prepared it and chosen the checkpoints.
    race.GameStartDistance =
        BaseCarAI::CalculateProgressDistanceImproved(track.StartCheckPoint()->transform().position());
    race.GameEndDistance = BaseCarAI::CalculateProgressDistanceImproved(track.EndCheckPoint()->transform().position());
    // LeftTime is what RaceSteps counts down; reaching zero ends the loop below even if the car is
    // stuck.
    race.TotalTime = race.LeftTime = row.Time;
    race.CanDirve = true;
    BaseCar* finisher = nullptr;
    race.CarFinished.Subscribe(nullptr, [&](BaseCar* car) {
        // Keeps the first car reported, so a later report cannot replace the winner.
        if (!finisher) finisher = car;
    });

    CarManager& cars = *CarManager::Instance;
    Car* car = cars.CreateCar(StockRecord(0), CarType::MyCar);
    cars.MyCar = car;
    auto* driver = car->gameObject().AddComponent<AutoPilot>();
    driver->Go(car, race.GameStartDistance, 0);
    TrafficSignalManager::Instance().Init(race.GameStartDistance, race.GameEndDistance);
    // Counted before the race starts handing warnings out, for comparison with handedOut at the
    // end.
    const size_t warnings = TrafficSignalManager::Instance().TrafficSignalList.size();
    // Set last: from here the clock runs and touching the end checkpoint counts.
    race.InMatch = true;

    float widest = 0, slow = 0, longestSlow = 0;
    size_t handedOut = 0;
    int steps = 0;
    while (!finisher && race.LeftTime > 0) {
        RaceSteps(1);
        ++steps;
        const auto& rp = driver->CurRoutePoint;
        // Signed distance from the centre line, positive to the right. Divided by the road width,
        // 3 m on a 12 m road is 0.25, and 0.5 is the road's edge.
        const float lateral = engine::Vector3::Dot(car->transform().position() - rp.position, rp.wayWidthDir);
        widest = std::max(widest, std::fabs(lateral) / rp.wayWidthLen);
        // The first 250 steps are left out so that pulling away from standstill does not count as
        // being stuck. After that, slow adds up time below 5 m/s and drops to zero once the car is
        // faster, so longestSlow is the longest unbroken spell.
        if (steps > 250) {
            slow = car->SpeedMPS() < 5 ? slow + engine::Time::fixedDeltaTime() : 0;
            longestSlow = std::max(longestSlow, slow);
        }
        // Several warnings can fall due in one step, so the queue is emptied each time.
        while (auto sign = TrafficSignalManager::Instance().GetNextSignal()) {
            ++handedOut;
            EXPECT_GT(sign->Distance, driver->currentProgressDistance) << "a warning came only when reached";
        }
    }
    // If time runs out finisher is still null, and the message tells how far the car got.
    EXPECT_EQ(finisher, car) << scene->name() << ": stopped at progress " << driver->currentProgressDistance << " of "
                             << race.GameEndDistance << " after " << race.GetUsedTime() << " s";
    EXPECT_LT(race.GetUsedTime(), row.Time);
    EXPECT_LT(widest, 0.5f) << "left the road";
    EXPECT_LT(longestSlow, 3.0f) << "stuck on a wall";
    EXPECT_EQ(handedOut, warnings);
    RecordProperty("seconds", std::to_string(race.GetUsedTime()));
}

// Every row of the track table, by its position there.
INSTANTIATE_TEST_SUITE_P(Rows, TrackScenesDriveTest, testing::Range(0, 9));

} // namespace

// The three race drivers: the rolling start, the computer rival's throttle rules, the ghost
// pacer's schedule and the player's tracker.
#include "game/frame/GameDataManager.h"
#include "game/track/CarAI.h"
#include "game/track/GhostCarAI.h"
#include "game/track/MyCarAI.h"
#include "game/track/RaceState.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "tests/game/track/TrackTestGround.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DevAroridi;
using engine::Vector3;

namespace {

// Exercises the drivers of the player's car, the computer rival and the ghost pacer on the stadium
// track, partly by letting the physics run and partly by setting a driver's state and calling one
// update by hand. The fixture starts a 150 s match and notes when each car first crosses the
// finish. Cars come from CarManager, which attaches the driver that the tests then reach through
// TheAI. What the player's tracker reports arrives through static events, which tests collect in
// local lists and the fixture clears at the end.
class RaceDriversTest : public TrackTestGround {
protected:
    void SetUp() override {
        TrackTestGround::SetUp();
        LoadStadium(StadiumTrack{});
        RaceState& race = RaceState::Instance();
        race.TotalTime = race.LeftTime = 150;
        race.InMatch = true;
        race.CarFinished.Subscribe(nullptr, [this](BaseCar* car) {
            // Only the first finish of a car counts; a repeated event must not overwrite its time.
            if (!finishTime.count(car)) finishTime[car] = RaceState::Instance().GetUsedTime();
        });
    }
    void TearDown() override {
        // The subscribers capture the fixture or a test's local variables by reference, and the
        // events outlive both. They are cleared before the base tears the track down, so that a
        // late event cannot write into variables that are gone.
        RaceState::Instance().CarFinished.Clear();
        MyCarAI::LeftDistanceShown.Clear();
        MyCarAI::ReverseDriveMessage.Clear();
        MyCarAI::ReverseWarning.Clear();
        MyCarAI::DriftDistanceMessage.Clear();
        MyCarAI::DriftDone.Clear();
        TrackTestGround::TearDown();
    }
    Car* Player(float offset = 0) {
        return CarManager::Instance->CreateMyCar(StockRecord(), RaceState::Instance().GameStartDistance, offset);
    }
    // Only for cars whose driver is a MyCarAI, such as those made by Player: the result of the
    // cast is dereferenced without a check.
    static MyCarAI& Tracker(Car* car) { return *car->TheAI.As<MyCarAI>().Get(); }

    std::map<BaseCar*, float> finishTime;
};

TEST_F(RaceDriversTest, TheRollingStartHoldsBothCarsAt80KmhInTheirLanes) {
    RaceState& race = RaceState::Instance();
    // Both flags are set before the cars are created, because the starting speed and gear are
    // checked right after creation, with no step in between.
    race.IsGuideDrive = race.IsRivalGuideDrive = true;
    Car* me = Player(0);
    Car* rival = CarManager::Instance->CreateAICar(StockRecord(1), race.GameStartDistance, -0.333f);
    for (Car* car : {me, rival}) {
        EXPECT_NEAR(car->GetRigidbody()->velocity().magnitude(), CarAI::AutoDriveSpeed, 1e-3f);
        EXPECT_EQ(car->CurrentGear, 3);
    }
    RaceSteps(160); // the countdown's 3.2 s
    for (Car* car : {me, rival}) {
        SCOPED_TRACE(car == me ? "player" : "rival");
        EXPECT_NEAR(car->SpeedKMPH(), 80, 6);
        EXPECT_EQ(car->mSteer, car->TheAI.As<BaseCarAI>()->destSteerAngle);
    }
    // Steered along their lanes: the player in the middle one, the rival a lane to its left.
    EXPECT_NEAR(Tracker(me).CurRoutePoint.wayWidthDir.x * (me->transform().position().x), 0, 0.5f);
    // The rival was placed at -0.333 of the 12 m road, which is 4 m left of the centre line at x =
    // 0.
    EXPECT_NEAR(rival->transform().position().x, -4, 0.6f);
    // 80 km/h is 22.2 m/s, so 3.2 s cover about 71 m; 60 m leaves room for the allowed deviation
    // in speed.
    EXPECT_GT(Tracker(me).currentProgressDistance, race.GameStartDistance + 60);
}

// One m/s is 3.6 km/h. The torque is already 0 at 1 m/s above the target, reaches its full 750 at
// 4 m/s below it and -750 at 16 m/s above it. The cases at 20 and 200 km/h show that it is limited
// beyond those points.
TEST_F(RaceDriversTest, TheGuideTorqueHolds80Kmh) {
    struct Case {
        float kmh, torque;
    };
    // 80 km/h: 250; 0 at about 83.6; 750 at 65.6 and below; -750 from 137.6.
    const Case cases[] = {{80, 250}, {83.6f, 0}, {65.6f, 750}, {20, 750}, {137.6f, -750}, {200, -750}};
    for (const Case& c : cases)
        EXPECT_NEAR(CarAI::GuideTorqueFactor(c.kmh / 3.6f) * CarAI::AutoDriveTorque, c.torque, 2) << c.kmh << " km/h";
}

TEST_F(RaceDriversTest, TheComputerRivalEasesOffAheadOfThePlayerAndSparesBeginners) {
    RaceState::Instance().RivalCanDrive = true;
    Car* me = Player(0);
    Car* rival = CarManager::Instance->CreateAICar(StockRecord(1), RaceState::Instance().GameStartDistance, 0.333f);
    auto* ai = rival->TheAI.As<CarAI>().Get();
    struct Case {
        int rookieLevel; // -1: no protection
        float lead;      // rival progress - player progress
        float throttle;
    };
    const Case cases[] = {
        {-1, -50, 1},   {-1, 0, 1},   {-1, 200, 0.8f}, {-1, 500, 0.5f}, {-1, 1000, 0},   {-1, 1500, 0},
        {0, -50, 0.8f}, {1, 0, 0.9f}, {2, 0, 1},       {0, 200, 0.64f}, {1, 500, 0.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rookie " << c.rookieLevel << ", lead " << c.lead);
        // One driver serves all cases, so the protection left by an earlier case is taken off
        // before the next is set.
        ai->MyPlayerIsRookie = false;
        ai->rookieaAccFactor = 1;
        if (c.rookieLevel >= 0) ai->SetProtectRookie(c.rookieLevel);
        // Only the difference of the two progress values counts. UpdateAIDrive is called without
        // stepping the race, so nothing moves them away from the values set here.
        Tracker(me).currentProgressDistance = 600;
        ai->currentProgressDistance = 600 + c.lead;
        ai->destSteerAngle = 3;
        ai->UpdateAIDrive();
        EXPECT_NEAR(rival->mAccel, c.throttle, 1e-5f);
        EXPECT_FLOAT_EQ(rival->mSteer, 3);
        // Even at a lead of 1500 m the rival only lets the throttle go; it does not brake.
        EXPECT_FALSE(rival->Brake);
    }
    ai->SetProtectRookie(1);
    EXPECT_FLOAT_EQ(ai->protectRookieFactor, 200);
}

// The multiplier is the fourth power of time needed at the ghost's even pace over time left, kept
// within 0.1 and 3. With 0.4 driven after 50 s, 60 s are needed and 50 are left: 1.2 to the fourth
// is about 2.07. At 100 s no time is left to divide by; the result is then 3 with distance still
// to go and 1 with the whole track driven.
TEST_F(RaceDriversTest, ThePacersPowerFollowsTheGhostsSchedule) {
    struct Case {
        float driven, used, multiplier;
    };
    // Ghost time 100 s. On schedule: 1; twice the time still needed at an even pace: 3 (16
    // capped); half of it: 0.1 (0.0625 raised). Past the ghost's time: at most 3.
    const Case cases[] = {{0.5f, 50, 1},  {0.5f, 75, 3}, {0.75f, 50, 0.1f},
                          {0.2f, 100, 3}, {1, 100, 1},   {0.4f, 50, std::pow(60.0f / 50, 4)}};
    for (const Case& c : cases)
        EXPECT_NEAR(GhostCarAI::PowerMultiplier(100, c.driven, c.used), c.multiplier, 1e-4f)
            << "driven " << c.driven << ", used " << c.used;
}

TEST_F(RaceDriversTest, TheGhostPacerReachesTheFinishAtTheGhostsTime) {
    RaceState& race = RaceState::Instance();
    race.RivalCanDrive = true;
    const float raceLength = race.GameEndDistance - race.GameStartDistance;
    for (float ghostTime : {60.0f, 75.0f}) {
        SCOPED_TRACE(testing::Message() << "ghost time " << ghostTime);
        // The map is keyed by car pointer. A new pacer could be given the address of the previous
        // one and would then seem to have finished already.
        finishTime.clear();
        // The clock starts afresh for each run, since finish times are taken from the used time of
        // the race.
        race.TotalTime = race.LeftTime = 150;
        CarManager::Instance->ClearAllCars();
        Frames(1);
        // Set before the pacer is created, so that the time is there from its first use.
        GameDataManager::Instance().GhostRecordTime = ghostTime;
        Car* pacer = CarManager::Instance->CreateGhostCar(StockRecord(2), race.GameStartDistance, 0.333f);
        auto* ai = pacer->TheAI.As<GhostCarAI>().Get();
        ASSERT_NE(ai, nullptr);
        EXPECT_NEAR(ai->TrackTotalDistance, raceLength, 1e-3f);
        // 50 steps make a second, so the loop gives up after the 150 s of the match; the assertion
        // below then reports how far the pacer came.
        for (int i = 0; i < 150 * 50 && !finishTime.count(pacer); ++i) RaceSteps(1);
        ASSERT_TRUE(finishTime.count(pacer)) << "stopped at " << ai->currentProgressDistance;
        EXPECT_NEAR(finishTime[pacer], ghostTime, 1.0f);
    }
}

TEST_F(RaceDriversTest, ThePlayersTrackerReportsTheDistanceToTheGoal) {
    std::vector<std::pair<int, bool>> shown;
    MyCarAI::LeftDistanceShown.Subscribe(nullptr, [&](int n, bool metres) { shown.push_back({n, metres}); });
    Car* me = Player(0);
    MyCarAI& tracker = Tracker(me);
    tracker.set_enabled(false); // stepped by hand
    RaceState& race = RaceState::Instance();
    race.GameEndDistance = tracker.currentProgressDistance + 2600;
    // Matches the 2 whole kilometres in 2600 m, so the first case sees no change and shows
    // nothing.
    tracker.lastShowLeftDistanceKM = 2;
    struct Case {
        float toGoal;
        std::vector<std::pair<int, bool>> expected;
    };
    const Case cases[] = {
        {2600, {}},           // still 2 whole km
        {1999, {{2, false}}}, // 1 whole km left: "2 km", rounded up
        {1500, {}},           {999, {{1, false}}},   {501, {}}, {499, {{499, true}}}, // under 500 m: metres every step
        {499, {{499, true}}}, {20.7f, {{20, true}}},
    };
    // The cases depend on their order, because the tracker remembers the kilometre it last showed:
    // 1500 is silent only because 1999 came before it. Below 500 m that memory no longer matters,
    // so 499 is shown twice. Metres are cut, not rounded: 20.7 gives 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toGoal << " m to go");
        shown.clear();
        tracker.currentProgressDistance = race.GameEndDistance - c.toGoal;
        tracker.UpdateNotifyDistance();
        EXPECT_EQ(shown, c.expected);
    }
}

TEST_F(RaceDriversTest, DriftsAreMeasuredAndAnnouncedInWholeTens) {
    std::vector<int> messages, drifts;
    MyCarAI::DriftDistanceMessage.Subscribe(nullptr, [&](int n) { messages.push_back(n); });
    MyCarAI::DriftDone.Subscribe(nullptr, [&](int n) { drifts.push_back(n); });
    Car* me = Player(0);
    MyCarAI& tracker = Tracker(me);
    tracker.set_enabled(false);
    RaceSteps(20); // settled on its wheels
    // The drift checks below run without physics steps, so the car stays on the ground with a
    // fixed heading while only its velocity is turned.
    ASSERT_GT(me->GetWheelOnGroundValue(), 0.1f);
    engine::Rigidbody* body = me->GetRigidbody();
    const Vector3 forward = me->transform().forward(), right = me->transform().right();
    // Sliding at 30 degrees, 20 m/s, for a given distance, then straight for a second.
    auto drift = [&](float metres) {
        // One check stands for 20 m/s × 0.02 s = 0.4 m, so 123.2 m take 308 checks. Rounding
        // matters: a quotient just under 308 would otherwise lose a step and a whole metre.
        const int steps = static_cast<int>(std::round(metres / (20 * 0.02f)));
        for (int i = 0; i < steps; ++i) {
            body->set_velocity((forward * std::cos(0.5236f) + right * std::sin(0.5236f)) * 20);
            // Set by hand because no race step runs to update it; it also stays at 20 for the
            // interrupted drift further down.
            me->speedMPS = 20;
            tracker.CheckDriftDistance();
        }
        // 40 checks are 0.8 s of straight driving, longer than the half second that ends a drift,
        // so consecutive calls are separate drifts.
        for (int i = 0; i < 40; ++i) {
            body->set_velocity(forward * 20);
            tracker.CheckDriftDistance();
        }
    };
    drift(123.2f);
    drift(50);
    drift(10);
    // 123.2 m is announced as 120 and reported as 123. The drifts of 50 m and 10 m are too short
    // for either event.
    EXPECT_EQ(messages, (std::vector<int>{120}));
    EXPECT_EQ(drifts, (std::vector<int>{123}));
    // A short straightening (under half a second) does not end a drift.
    messages.clear();
    for (int part = 0; part < 2; ++part) {
        for (int i = 0; i < 80; ++i) {
            body->set_velocity((forward * std::cos(0.5236f) + right * std::sin(0.5236f)) * 20);
            tracker.CheckDriftDistance();
        }
        // 20 checks are 0.4 s, too short to end the drift. Both parts therefore add up to 2 × 80 ×
        // 0.4 = 64 m, announced as 60; the straight stretch between them is not counted, or it
        // would be 70.
        for (int i = 0; i < 20; ++i) {
            body->set_velocity(forward * 20);
            tracker.CheckDriftDistance();
        }
    }
    // The velocity is still straight from the loop above, so these checks carry the pause past
    // half a second and close the drift.
    for (int i = 0; i < 40; ++i) tracker.CheckDriftDistance();
    EXPECT_EQ(messages, (std::vector<int>{60}));
}

TEST_F(RaceDriversTest, ReversingBeyond30MetresHoldsTheCarAndWarnsOnce) {
    int messages = 0;
    std::vector<bool> warnings;
    MyCarAI::ReverseDriveMessage.Subscribe(nullptr, [&] { ++messages; });
    MyCarAI::ReverseWarning.Subscribe(nullptr, [&](bool on) { warnings.push_back(on); });
    RaceState::Instance().CanDirve = true;
    Car* me = Player(0);
    MyCarAI& tracker = Tracker(me);
    RaceSteps(20);
    const float progress = tracker.currentProgressDistance;
    const float startZ = me->transform().position().z;
    engine::Rigidbody* body = me->GetRigidbody();
    float heldZ = 0;
    // Each step goes back 0.2 m, so 30 m are reached after about 150 steps. The other half of the
    // loop keeps pushing the car backwards to show that it is held.
    for (int i = 0; i < 300; ++i) {
        body->set_velocity(Vector3(0, 0, -10)); // backwards along the route, 10 m/s
        RaceSteps(1);
        // 0 means not held yet, so only the position at the first step of the hold is kept.
        if (tracker.IsReversing() && heldZ == 0) heldZ = body->position().z;
    }
    ASSERT_TRUE(tracker.IsReversing());
    EXPECT_EQ(messages, 1);
    EXPECT_NEAR(startZ - heldZ, 30, 1.0f);                      // about 30 m back along the route
    EXPECT_NEAR(body->position().z, heldZ, 0.3f);               // and held there
    EXPECT_FLOAT_EQ(tracker.currentProgressDistance, progress); // backwards keeps the progress
    // Driving forward again: 5 m on, the warning goes off.
    me->mAccel = 1;
    // Stops at the first step on which the tracker lets go, so the position below is where the
    // warning ended; 200 steps are 4 s at most.
    for (int i = 0; i < 200 && tracker.IsReversing(); ++i) RaceSteps(1);
    EXPECT_NEAR(body->position().z - heldZ, 5, 1.0f);
    EXPECT_FALSE(tracker.IsReversing());
    // Must stop the test on failure: back() on an empty vector is undefined. Only the last warning
    // is checked, while the message has to have come exactly once.
    ASSERT_FALSE(warnings.empty());
    EXPECT_FALSE(warnings.back());
    EXPECT_EQ(messages, 1);
}

} // namespace

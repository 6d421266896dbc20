/*
 * Follows the drivetrain from the wheels to the engine and back: wheel speeds give a smoothed
 * motor wheel speed, that gives the engine speed, and the engine speed drives the display, the
 * gear changes and the torque sent to the wheels. Each step is called alone with its inputs set by
 * hand, so a step sees only what the test wrote. The second half checks the shared power, tyre and
 * traffic push formulas, the first two against small configurations placed in the shared
 * ConfigFileManager. Those are cleared before and after each test.
 */
#include "game/data/ConfigFileManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <array>

using namespace DevAroridi;

namespace {

// A race car whose wheel speeds the test sets, so the drivetrain runs without the physics.
class BenchCar : public Car {
public:
    // Indexed like the wheel colliders, front pair first. Because the override reads this array,
    // the motor wheel speed can be tested without any collider on the car.
    std::array<float, 4> wheelRpm{};
    float GetWheelGraphRPM(int wheel) const override { return wheelRpm[wheel]; }
};

// The drivetrain of one engine: MainGears 3.5, Gears {3, 2, 1.5, 1.2}, wheel radius 0.3,
// 95.55 kW (130 hp) and 260 N·m, fade from 6000 to 7000 rpm.
class DrivetrainTest : public EngineTest {
protected:
    // The limits are written both to CarConfig and to the car's own fields, since nothing here
    // assembles the car and copies them over.
    void SetUp() override {
        EngineTest::SetUp();
        car = engine::GameObject::Create("Car")->AddComponent<BenchCar>();
        CarData& c = car->CarConfig;
        c.MainGears = 3.5f;
        c.Gears = {3, 2, 1.5f, 1.2f};
        c.ReverseGear = 3;
        c.MaxNormalRPM = 6000;
        c.MaxEngineRPM = 7000;
        c.IdleRPM = 1000;
        c.DecGearRPM = 3000;
        car->WheelRadius = 0.3f;
        car->IdleRPM = 1000;
        car->MaxNormalRPM = 6000;
        car->MaxEngineRPM = 7000;
        car->AddGearRPM = 6000;
        car->DecGearRPM = 3000;
        // 130 hp × 0.735 = 95.55 kW, and the peak torque is 130 × 2 = 260 N·m; the formula tests
        // further down arrive at the same pair.
        car->MaxEnginePower = 95.55f;
        car->MaxEngineTorque = 260;
        // Comes last because it derives the total ratios and the shift speeds from the gears,
        // wheel radius and engine limits set above.
        car->InitGears();
    }

    // Four wheel colliders for the torque outputs.
    void AddWheels() {
        // Needed before a test calls SetBrakeTorque, SetMotorTorque, Brake or Motor, which work on
        // these colliders. The other tests leave them out.
        for (int i = 0; i < 4; ++i) {
            auto* go = engine::GameObject::Create("Wheel");
            go->transform().SetParent(&car->transform(), false);
            car->carWheelColliders[i] = go->AddComponent<engine::WheelCollider>();
        }
    }
    float Brake(int i) const { return car->carWheelColliders[i]->brakeTorque(); }
    float Motor(int i) const { return car->carWheelColliders[i]->motorTorque(); }

    BenchCar* car = nullptr;
};

TEST_F(DrivetrainTest, GearRatiosAndShiftSpeedsFollowTheGearbox) {
    EXPECT_EQ(car->gearsNum, 4);
    EXPECT_EQ(car->CurrentGear, 1);
    // Each is MainGears × the gear, such as 3.5 × 3 = 10.5. At 6000 rpm first gear runs 17.943 m/s
    // and second 26.914, so first shifts up at 0.6 × 17.943 = 10.766, second at 0.7 × 26.914 =
    // 18.840, and third shifts down at 0.9 × 26.914 = 24.223.
    const float ratios[] = {10.5f, 7, 5.25f, 4.2f};
    // Up: 0.6, 0.7, then 0.8 of the gear's speed at MaxNormalRPM; down: 0.9 of the next lower
    // gear's speed there (first gear: its own).
    const float up[] = {10.766f, 18.840f, 28.709f, 35.886f};
    const float down[] = {16.149f, 16.149f, 24.223f, 32.297f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_FLOAT_EQ(car->FinalGears[i], ratios[i]);
        EXPECT_NEAR(car->carSpeedAtGearToUp[i], up[i], 2e-3);
        EXPECT_NEAR(car->carSpeedAtGearToDown[i], down[i], 2e-3);
    }
    EXPECT_FLOAT_EQ(car->RGears, 10.5f);
    // The conversions use 6.28, not 2π: 6000 rpm in first gear is 17.943 m/s.
    EXPECT_NEAR(car->EngineRPMToCarSpeed(6000, 1), 17.943f, 1e-3);
    car->SpeedForward = 10;
    // One turn of the wheel covers 6.28 × 0.3 = 1.884 m, so 10 m/s is 5.308 turns a second, or
    // 318.47 rpm.
    EXPECT_NEAR(car->CarSpeedToWheelRPM(), 318.47f, 0.01);
    EXPECT_NEAR(car->WheelRPMToCarSpeed(318.47f), 10, 1e-3);
    EXPECT_NEAR(car->GetCurrentGearMaxWheelRPM(), 7000 / 10.5f, 1e-3);
}

TEST_F(DrivetrainTest, TorqueIsConstantPowerCappedByPeakTorqueAndFadesToTheLimit) {
    struct Case {
        float rpm;
        float torque;
    };
    // At constant power the torque falls as 1 / rpm and meets the 260 cap near 3510 rpm. Past 6000
    // it is also multiplied by the square of the remaining share of the fade: at 6500 half is
    // left, so 140.386 × 0.25 = 35.096. At zero and at negative speeds the peak torque applies, so
    // the curve stays finite.
    const Case cases[] = {
        {0, 260},        {1000, 260},     {3509.6f, 260}, {5000, 182.502f}, {6000, 152.085f},
        {6500, 35.096f}, {6999, 0.0001f}, {7000, 0},      {7001, 0},        {-3000, 260},
    };
    car->mAccel = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        car->currentEngineRPM = c.rpm;
        // Result at the wheels: × throttle × first gear's 10.5.
        EXPECT_NEAR(car->CalculateTorque(false) / 10.5f, c.torque, 0.01f);
    }
}

TEST_F(DrivetrainTest, TorqueScalesWithThrottleUnclampedAndTheGearEngaged) {
    car->currentEngineRPM = 5000;
    // Second gear has ratio 7, so half throttle gives 182.502 × 0.5 × 7 = 638.8.
    car->mAccel = 0.5f;
    car->CurrentGear = 2;
    EXPECT_NEAR(car->CalculateTorque(false), 182.502f * 0.5f * 7, 0.01);
    car->mAccel = 3; // the ghost pacer's power multiplier
    EXPECT_NEAR(car->CalculateTorque(false), 182.502f * 3 * 7, 0.05);
    car->mAccel = 0;
    EXPECT_EQ(car->CalculateTorque(false), 0);
    // Reverse: the reverse ratio, no throttle factor, only for a negative engine speed.
    car->currentEngineRPM = -5000;
    // The throttle is still 0 from the check above, so a full result proves that reverse leaves it
    // out.
    EXPECT_NEAR(car->CalculateTorque(true), 182.502f * 10.5f, 0.05);
    car->currentEngineRPM = 5000;
    // Reverse reads the engine speed with its sign turned, so +5000 counts as negative on the
    // curve and gets the peak torque.
    EXPECT_NEAR(car->CalculateTorque(true), 260 * 10.5f, 0.05);
}

TEST_F(DrivetrainTest, MotorWheelSpeedChasesTheDrivenWheelsAtALimitedRate) {
    struct Case {
        CarDriveType drive;
        std::array<float, 4> wheels;
        float from;
        float expected;
    };
    // The target is the mean speed of the driven wheels. From 0 towards 50 the step is 0.2 × 50 =
    // 10; from 0 towards 500 it is the rate limit, 1500 × 0.02 = 30. In the capped case the target
    // is 666.667, not 2000, so 660 moves by 0.2 × 6.667 = 1.333.
    const Case cases[] = {
        {CarDriveType::RearDrive, {0, 0, 50, 50}, 0, 10},      // within 100 rpm: 0.02 / 0.1 of the way
        {CarDriveType::RearDrive, {0, 0, 100, 300}, 150, 160}, // mean of the rear wheels
        {CarDriveType::RearDrive, {0, 0, 500, 500}, 0, 30},    // beyond: 1500 rpm/s
        {CarDriveType::RearDrive, {0, 0, -500, -500}, 0, -30},
        {CarDriveType::RearDrive, {0, 0, 2000, 2000}, 660, 661.333f}, // capped at 7000 / 10.5, then eased
        {CarDriveType::FrontDrive, {300, 300, 0, 0}, 250, 260},
        {CarDriveType::FourDrive, {100, 100, 300, 300}, 150, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        car->carDriveType = c.drive;
        car->wheelRpm = c.wheels;
        // The step eases from the value it wrote last time, so each case sets its own starting
        // point.
        car->curMotorWheelRPM = c.from;
        car->UpdateMotorWheelRPM();
        EXPECT_NEAR(car->curMotorWheelRPM, c.expected, 1e-3);
    }
}

TEST_F(DrivetrainTest, EngineSpeedFollowsTheWheelsAndNeverDropsInsideIdle) {
    // First gear multiplies by 10.5. 200 gives 2100, but 50 gives only 525 and is raised to the
    // idle speed of 1000. Negative speeds mirror this, and 0 counts as forward.
    const float motor[] = {0, 50, 200, -50, -200};
    const float engineRpm[] = {1000, 1000, 2100, -1000, -2100};
    for (int i = 0; i < 5; ++i) {
        car->curMotorWheelRPM = motor[i];
        car->UpdateEngineRPM();
        EXPECT_NEAR(car->currentEngineRPM, engineRpm[i], 1e-2) << motor[i];
    }
}

TEST_F(DrivetrainTest, DisplayedSpeedSmoothsTheEngineOverATenthOfASecond) {
    car->currentEngineRPM = 1000;
    // Each step closes 0.02 / 0.1 = 0.2 of the gap, so three steps from 0 leave 0.512 of it and
    // show 488.
    for (int step = 1; step <= 3; ++step) car->UpdateDisplayRPM();
    EXPECT_NEAR(car->currentDisplayCurrentEngineRPM, 1000 * (1 - 0.8f * 0.8f * 0.8f), 0.01);
    for (int step = 0; step < 100; ++step) car->UpdateDisplayRPM();
    EXPECT_NEAR(car->currentDisplayCurrentEngineRPM, 1000, 0.5); // settles at idle
    // The display is never negative and never above the limit.
    car->currentDisplayCurrentEngineRPM = 0;
    // The display takes the size of the speed without its fraction: 0.2 × 2500 = 500, where 2500.7
    // would give 500.14 and miss the tolerance.
    car->currentEngineRPM = -2500.7f;
    car->UpdateDisplayRPM();
    EXPECT_NEAR(car->currentDisplayCurrentEngineRPM, 500, 1e-3);
    car->currentDisplayCurrentEngineRPM = 7000;
    // Easing towards 7800 would reach 7160 in one step; the result has to stay at the limit of
    // 7000.
    car->currentEngineRPM = 7800;
    car->UpdateDisplayRPM();
    EXPECT_FLOAT_EQ(car->currentDisplayCurrentEngineRPM, 7000);
}

TEST_F(DrivetrainTest, AutomaticShiftsOnDisplayedSpeedAndThresholdsOneGearAtATime) {
    struct Case {
        const char* what;
        int gear;
        float displayRpm;
        float speed;
        float accel;
        bool brake;
        float sign;
        int expected;
    };
    // The speeds lie just either side of the shift speeds checked earlier: 10.766 for first to
    // second, 28.709 for third to fourth and 24.223 for third to second. Shifting up also needs
    // throttle, forward motion, no brake and a display above 6000. Shifting down needs a display
    // below 3000 and works with the brake on and without throttle.
    const Case cases[] = {
        {"up", 1, 6100, 11, 1, false, 1, 2},
        {"up needs the speed", 1, 6100, 10.7f, 1, false, 1, 1},
        {"up needs more than MaxNormalRPM", 1, 6000, 11, 1, false, 1, 1},
        {"no up while braking", 1, 6100, 11, 1, true, 1, 1},
        {"no up without throttle", 1, 6100, 11, 0.01f, false, 1, 1},
        {"no up rolling backwards", 1, 6100, 11, 1, false, -1, 1},
        {"no up from top gear", 4, 6100, 40, 1, false, 1, 4},
        {"third to fourth", 3, 6100, 28.8f, 1, false, 1, 4},
        {"down", 3, 2900, 24, 0, false, 1, 2},
        {"down needs the speed", 3, 2900, 24.3f, 0, false, 1, 3},
        {"down while braking", 3, 2900, 20, 0, true, 1, 2},
        {"no down from first", 1, 500, 0, 0, false, 1, 1},
        {"between the shift speeds", 2, 4500, 20, 1, false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every input is written again for each case, because UpdateGears changes CurrentGear.
        car->CurrentGear = c.gear;
        car->currentDisplayCurrentEngineRPM = c.displayRpm;
        car->SpeedForward = c.speed;
        car->speedSign = c.sign;
        car->mAccel = c.accel;
        car->Brake = c.brake;
        car->UpdateGears();
        EXPECT_EQ(car->CurrentGear, c.expected);
    }
    // The manual gearbox never shifts by itself.
    car->IsATGears = false;
    // These values would make the automatic gearbox shift up: 6500 rpm is above 6000 and 15 m/s is
    // above 10.766.
    car->CurrentGear = 1;
    car->currentDisplayCurrentEngineRPM = 6500;
    car->SpeedForward = 15;
    car->speedSign = 1;
    car->mAccel = 1;
    car->Brake = false;
    car->UpdateGears();
    EXPECT_EQ(car->CurrentGear, 1);
}

TEST_F(DrivetrainTest, GearButtonsWorkOnlyForTheManualGearboxAndStayInRange) {
    car->PollGears(true);
    EXPECT_EQ(car->CurrentGear, 1); // automatic: the buttons do nothing
    car->IsATGears = false;
    car->PollGears(false);
    EXPECT_EQ(car->CurrentGear, 1);
    // Six presses from first gear are more than the gearbox has, so the gear must stop at 4.
    for (int i = 0; i < 6; ++i) car->PollGears(true);
    EXPECT_EQ(car->CurrentGear, 4);
    car->PollGears(false);
    EXPECT_EQ(car->CurrentGear, 3);
}

TEST_F(DrivetrainTest, BrakeSplitsBetweenTheAxlesAndIsWrittenOnlyWhenItChanges) {
    AddWheels();
    car->BrakeFrontPercentage = 0.6f;
    // The share applies to each wheel of the axle and is not halved: 0.6 × 2000 = 1200 on both
    // front wheels and 800 on both rear ones.
    car->SetBrakeTorque(2000);
    EXPECT_FLOAT_EQ(Brake(0), 1200);
    EXPECT_FLOAT_EQ(Brake(1), 1200);
    EXPECT_FLOAT_EQ(Brake(2), 800);
    EXPECT_FLOAT_EQ(Brake(3), 800);
    // The 5 is a marker written past the car. It survives the second call with 2000, which shows
    // that an equal value is not written again; the change to 0 then reaches all four wheels.
    car->carWheelColliders[0]->set_brakeTorque(5);
    car->SetBrakeTorque(2000);
    EXPECT_FLOAT_EQ(Brake(0), 5);
    car->SetBrakeTorque(0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Brake(i), 0);
}

TEST_F(DrivetrainTest, MotorTorqueGoesToTheDrivenWheels) {
    AddWheels();
    struct Case {
        CarDriveType drive;
        std::array<float, 4> torque;
    };
    // The total of 1000 is divided evenly over the driven wheels. The same car runs through the
    // cases, so going from rear to front drive also checks that the rear wheels are set back to 0.
    const Case cases[] = {{CarDriveType::RearDrive, {0, 0, 500, 500}},
                          {CarDriveType::FrontDrive, {500, 500, 0, 0}},
                          {CarDriveType::FourDrive, {250, 250, 250, 250}}};
    for (const Case& c : cases) {
        car->carDriveType = c.drive;
        car->SetMotorTorque(1000);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Motor(i), c.torque[i]) << static_cast<int>(c.drive) << " " << i;
    }
}

// --- The shared formulas ---

class CarFormulaTest : public ::testing::Test {
protected:
    // The configuration is one shared instance, so it is emptied before the known values go in
    // under the paths the formulas look up.
    void SetUp() override {
        ConfigFileManager::Instance().Clear();
        CarPowerAndHandleConfig power;
        power.CarBasePower = 100;
        power.DeltaPowers = {10, 20, 30};
        power.HandleDeltaForwardFriction = 0.02f;
        power.HandleDeltaSidewayFriction = 0.035f;
        power.PowerDeltaForwardFriction = 0.01f;
        power.PowerDeltaSidewayFriction = 0.005f;
        ConfigFileManager::Instance().SetConfig(ConfigFileManager::CarPowerAndHandleConfigPath, power);
        WheelConfig wheel;
        wheel.WheelIndex = 3;
        wheel.WheelForwardFriction = 1;
        wheel.WheelSidewayFriction = 0.9f;
        ConfigFileManager::Instance().SetConfig("Configs/CarPartsConfig/WheelsConfig", std::vector<WheelConfig>{wheel});
    }
    void TearDown() override { ConfigFileManager::Instance().Clear(); }
};

TEST_F(CarFormulaTest, PowerAndTorqueComeFromThePowerSteps) {
    CarBaseData car;
    car.PowerDistLevel = 2;
    // The base of 100 plus 30 for level 2.
    EXPECT_EQ(CarUtility::CalculateCarPower(car, ConfigFileManager::Instance().GetCarPowerAndHandleConfig()), 130);
    float power = 0, torque = 0;
    CarUtility::CalculatePowerAndTorque(car, 2, power, torque);
    EXPECT_NEAR(power, 95.55f, 1e-3);
    EXPECT_FLOAT_EQ(torque, 260);
    EXPECT_EQ(CarUtility::GetCarPowerHP(car), 130);

    // The step from 99 to 100 hp lies between 73.4 and 73.45 kW, so even a small change to the
    // conversion factor shows up here.
    const std::pair<float, int> hp[] = {{95.55f, 130}, {73.4f, 99}, {73.45f, 100}, {0, 0}};
    for (auto [kW, expected] : hp) EXPECT_EQ(CarUtility::PowerToHP(kW), expected) << kW;
}

TEST_F(CarFormulaTest, TyreStiffnessCountsHandlingStepsSigned) {
    CarData model;
    model.AdditionFrictions = {0.05f, 0.1f};
    CarBaseData car;
    // Has to match the WheelIndex of the one wheel configured in SetUp, whose frictions 1 and 0.9
    // plus the model's 0.05 and 0.1 make the bases 1.05 and 1.0.
    car.usedWheel = 3;
    struct Case {
        uint8_t total, power;
        float forward, sideways;
    };
    // Handling steps are the total level minus the power level. 5 and 2 give 3, so forward is 1.05
    // + 0.06 + 0.02 = 1.13. 2 and 5 give -3, so forward is 1.05 - 0.06 + 0.05 = 1.04. The levels
    // are unsigned bytes, and storing that difference in one would turn -3 into 253.
    const Case cases[] = {
        {0, 0, 1.05f, 1.0f},
        {5, 2, 1.05f + 3 * 0.02f + 2 * 0.01f, 1.0f + 3 * 0.035f + 2 * 0.005f},
        {2, 5, 1.05f - 3 * 0.02f + 5 * 0.01f, 1.0f - 3 * 0.035f + 5 * 0.005f}, // handling below zero
    };
    for (const Case& c : cases) {
        car.PowerAndHandleLevel = c.total;
        car.PowerDistLevel = c.power;
        float forward = 0, sideways = 0;
        CarUtility::CalculateWheelFrictions(model, car, forward, sideways);
        EXPECT_NEAR(forward, c.forward, 1e-5) << int(c.total) << "/" << int(c.power);
        EXPECT_NEAR(sideways, c.sideways, 1e-5) << int(c.total) << "/" << int(c.power);
    }
}

TEST(CarFormula, TrafficPushGrowsWithTheHittersGhostLevel) {
    // The push rises evenly from 0.5 at level 0 to 2 at level 32, so 16 gives 0.5 + 0.75 = 1.25.
    // Levels outside that range are held at its ends.
    const std::pair<int, float> cases[] = {{0, 0.5f}, {16, 1.25f}, {32, 2}, {40, 2}, {-4, 0.5f}};
    for (auto [level, push] : cases) EXPECT_FLOAT_EQ(CarUtility::CalculateCollisionNpcCarForce(level), push) << level;
}

} // namespace

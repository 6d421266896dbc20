/*
 * Drives each stock car record over a physics test ground by script and compares the outcome with
 * figures taken from the car's configuration. The test parameter is an index into the stock
 * records, and a test builds its own car from that record. The driving tests share one path: place
 * the car on the road, let it settle, bring it to a speed, then set throttle, brake or steer
 * directly and step the physics while reading the car's public state. Settling comes first because
 * a car still bouncing on its springs would disturb the measured speeds, slips and headings.
 * Expected top speeds come from PaperCar, and measured results are printed beside them.
 */
#include "game/frame/LayerManager.h"
#include "game/vehicle/AntiCarRollover.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarSound.h"
#include "tests/game/vehicle/CarTestGround.h"

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace DevAroridi;
using engine::Vector3;

namespace {

// Seconds in one physics step, used here to turn step counts into time: 50 steps are one second.
// It does not set the step, so it has to agree with the one StepPhysics takes, or every time,
// deceleration and predicted turn below is scaled wrongly.
constexpr float kStep = 0.02f;

// GoogleTest asks for this count while it registers the tests, before any fixture's SetUp has run,
// so the stock records must be readable that early.
int CarCount() { return static_cast<int>(CarResources::StockRecords().size()); }

// Degrees about the vertical, from -180 to 180, with 0 along +z and 90 along +x: a forward of (1,
// 0, 0) gives atan2(1, 0), which is 90. Pitch and roll drop out because only the horizontal part
// of forward is used.
float Heading(const engine::Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

// Meant for the difference of two headings, which jumps by 360 at the ±180 seam: from 179 to -179
// the raw difference is -358 and this gives 2. A real turn of more than 180 degrees between two
// readings would come out as a shorter one the other way.
float Unwrap(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

// Every car model of the configuration on the test ground, driven by a script.
class CarOnTheGround : public CarTestGround, public ::testing::WithParamInterface<int> {
protected:
    CarBaseData Record() const { return CarResources::StockRecords().at(static_cast<size_t>(GetParam())); }

    // A car with its wheels just above the road, left to settle for a second.
    Car* CarAtRest(float heading = 0, float x = 0) {
        Car* car = CreateCar(Record(), Vector3(x, 0, 0), heading);
        PlaceOnRoad(car, 0.03f);
        StepPhysics(50);
        return car;
    }
    // Lifts or lowers the car so its lowest tyre (at rest extension) is `gap` above the road.
    static void PlaceOnRoad(Car* car, float gap) {
        // Starts above any real wheel height so that the first wheel replaces it. Heights are
        // measured along world y and the road is taken as y = 0, so the car has to be level when
        // this is called.
        float lowest = 1e9f;
        for (const auto& w : car->carWheelColliders) {
            // At rest the spring holds the wheel at its target, where 1 is fully compressed for
            // this formula: with a suspension distance of 0.2 and a target of 0.5 the wheel hangs
            // 0.1 below its collider's origin.
            const float rest = w->suspensionDistance() * (1 - w->suspensionSpring().targetPosition);
            lowest = std::min(lowest, w->transform().position().y - rest - w->radius());
        }
        // Moves the whole car by the missing amount: a lowest tyre point at -0.1 and a gap of 0.03
        // raise it by 0.13.
        car->transform().set_position(car->transform().position() + Vector3(0, gap - lowest, 0));
    }
    // Full throttle (automatic) until the forward speed reaches `speed`.
    static void SpeedUpTo(Car* car, float speed) {
        // The throttle stays at full after this returns, so callers that want to coast, brake or
        // hold a speed must set mAccel themselves. The loop gives up after 3000 steps, a minute of
        // driving. A failed assertion here leaves only this helper, and the calling test runs on.
        car->mAccel = 1;
        for (int i = 0; i < 3000 && car->SpeedForward < speed; ++i) StepPhysics(1);
        ASSERT_GE(car->SpeedForward, speed);
    }
    // Steps until the speed has risen by less than 0.05 m/s over the last 10 s (or 300 s pass);
    // calls `each` after every step. Gives the highest forward speed.
    template <class F>
    static float RunToTopSpeed(Car* car, F&& each) {
        std::vector<float> history;
        float top = 0;
        for (int step = 0; step < 15000; ++step) {
            StepPhysics(1);
            each();
            top = std::max(top, car->SpeedForward);
            history.push_back(car->SpeedForward);
            // The entry 501 from the end is exactly 500 steps, or 10 s, older than the newest. The
            // size check keeps the index in range and also means a run lasts at least 501 steps,
            // so a slow start cannot be taken for the top speed before then. A falling speed ends
            // the run too.
            if (history.size() > 500 && history.back() - history[history.size() - 501] < 0.05f) break;
        }
        return top;
    }
    static void Report(const std::string& line) { std::printf("%s\n", line.c_str()); }
    std::string Name() const {
        return CarUtility::GetCarConfigByCarIndex(Record().carIndex).BodyPartsConfig[0].BodyModelName;
    }
};

// No physics step is run here, so the values are those that assembly left behind. The expected
// figures come from the same configuration and CarUtility functions, which makes this a check that
// each one reaches the right component, not a check of the formulas.
TEST_P(CarOnTheGround, AssemblesFromItsRecords) {
    const CarBaseData record = Record();
    Car* car = CreateCar(record);
    const CarData& model = car->CarConfig;
    const WheelConfig& wheel = ConfigFileManager::Instance().GetWheelConfigs().at(record.usedWheel);
    const auto& curves = ConfigFileManager::Instance().GetCommonWheelFrictionConfigs();
    float forward = 0, sideways = 0;
    CarUtility::CalculateWheelFrictions(model, record, forward, sideways);

    engine::Rigidbody* body = car->GetRigidbody();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), model.GetCarMass(record));
    EXPECT_EQ(body->drag(), 0);
    EXPECT_EQ(body->angularDrag(), 1);
    // With yaw frozen, contacts and tyre forces cannot turn the body about its vertical axis. The
    // wall and steering tests further down rely on that.
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeRotationY);
    EXPECT_EQ(car->gameObject().layer(), LayerManager::CarLayer);
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(LayerManager::WallLayer, LayerManager::WheelLayer));

    Vector3 mean;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        engine::WheelCollider* w = car->carWheelColliders[i].Get();
        engine::GameObject* m = car->carWheelMeshs[i].Get();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(w->gameObject().layer(), LayerManager::WheelLayer);
        EXPECT_EQ(m->layer(), LayerManager::CarLayer);
        EXPECT_FLOAT_EQ(w->radius(), model.WheelRadius);
        EXPECT_FLOAT_EQ(w->suspensionDistance(), model.SuspensionDistance);
        EXPECT_FLOAT_EQ(w->suspensionSpring().spring, model.Spring);
        EXPECT_FLOAT_EQ(w->suspensionSpring().damper, model.SpringDamper);
        EXPECT_FLOAT_EQ(w->suspensionSpring().targetPosition, 0.5f);
        EXPECT_FLOAT_EQ(w->wheelDampingRate(), 0.1f);
        EXPECT_FLOAT_EQ(w->mass(), wheel.WheelMass);
        EXPECT_FLOAT_EQ(w->forceAppPointDistance(), model.ForceAppPointOffset);
        EXPECT_FLOAT_EQ(w->forwardFriction().extremumSlip, curves[0].ExtremumSlip);
        EXPECT_FLOAT_EQ(w->forwardFriction().asymptoteValue, curves[0].AsymptoteValue);
        EXPECT_FLOAT_EQ(w->forwardFriction().stiffness, forward);
        EXPECT_FLOAT_EQ(w->sidewaysFriction().extremumSlip, curves[1].ExtremumSlip);
        EXPECT_FLOAT_EQ(w->sidewaysFriction().stiffness, sideways);
        // The wheel model: from the wheel template, scaled to the wheel's diameter, left ones mirrored.
        const Vector3 s = ResourcesManager::Instance->LoadFile("CarPrefab/Wheels/" + wheel.WheelModelName)
                              .objectTemplate->transform()
                              .localScale();
        EXPECT_EQ(m->transform().parent(), &car->transform());
        // Even indices are the left wheels: 0 and 2 on the left, 1 and 3 on the right, with the
        // front pair first. Mirroring is a negative x scale, and the width is otherwise the
        // template's own, while height and depth follow the diameter: a radius of 0.35 scales both
        // by 0.7.
        EXPECT_NEAR(m->transform().localScale().x, i % 2 == 0 ? -s.x : s.x, 1e-5);
        EXPECT_NEAR(m->transform().localScale().y, 2 * model.WheelRadius * s.y, 1e-5);
        EXPECT_NEAR(m->transform().localScale().z, 2 * model.WheelRadius * s.z, 1e-5);
        // Each collider 0.05 above its model.
        const Vector3 gap = car->transform().InverseTransformPoint(w->transform().position()) -
                            car->transform().InverseTransformPoint(m->transform().position());
        EXPECT_NEAR(gap.x, 0, 1e-4);
        EXPECT_NEAR(gap.y, 0.05f, 1e-4);
        EXPECT_NEAR(gap.z, 0, 1e-4);
        // A quarter of each of the four collider positions, in the car's space, adds up to their
        // mean, which the centre of mass below is measured from.
        mean += car->transform().InverseTransformPoint(w->transform().position()) * 0.25f;
    }
    EXPECT_LT(car->carWheelColliders[0]->transform().localPosition().x, 0); // front-left is on the left
    EXPECT_GT(car->carWheelColliders[0]->transform().localPosition().z,
              car->carWheelColliders[2]->transform().localPosition().z);
    const Vector3 com = body->centerOfMass();
    EXPECT_NEAR(com.x, mean.x, 1e-4);
    EXPECT_NEAR(com.y, mean.y + model.MassCenterOffsetY, 1e-4);
    EXPECT_NEAR(com.z, mean.z + model.MassCenterOffsetZ, 1e-4);
    // How far the car's origin lies above the bottom of the wheel models: a radius of 0.35 with
    // the model's centre at local y 0.05 gives 0.30.
    EXPECT_NEAR(car->CarCenterHeight, model.WheelRadius - car->carWheelMeshs[0]->transform().localPosition().y, 1e-5);
    EXPECT_FLOAT_EQ(car->WheelRadius, model.WheelRadius);
    Report(Name() + ": centre of mass y " + std::to_string(com.y) + ", ride height " +
           std::to_string(car->CarCenterHeight));

    auto* roll = car->GetComponent<AntiCarRollover>();
    ASSERT_NE(roll, nullptr);
    EXPECT_FLOAT_EQ(roll->AntiRoll, 8 * body->mass());

    // Its own painted body material, in place of the model's on every part.
    ASSERT_TRUE(car->BodyMaterial);
    const engine::Color paint = CarUtility::GetCarColor(model.StockCarPaint.R, model.StockCarPaint.G,
                                                        model.StockCarPaint.B, model.StockCarPaint.Metallic);
    EXPECT_EQ(car->BodyMaterial->GetColor("_Color"), paint);
    int bodySlots = 0;
    for (auto* r : car->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        bodySlots +=
            static_cast<int>(std::count(r->sharedMaterials().begin(), r->sharedMaterials().end(), car->BodyMaterial));
    // Slots are counted because one renderer can hold several materials. A single slot with the
    // car's own material is enough to pass.
    EXPECT_GT(bodySlots, 0);
    ASSERT_TRUE(car->UnderLightGameObject);
    EXPECT_TRUE(car->UnderLightGameObject->activeSelf());
    ASSERT_TRUE(car->UnderLightMaterial);
    EXPECT_FLOAT_EQ(car->UnderLightMaterial->color().g, 1); // the default green

    // The race car's drivetrain figures.
    float power = 0, torque = 0;
    CarUtility::CalculatePowerAndTorque(record, model.TorquePowerRatio, power, torque);
    EXPECT_EQ(car->carDriveType, CarDriveType::RearDrive);
    EXPECT_TRUE(car->IsATGears);
    EXPECT_EQ(car->CurrentGear, 1);
    EXPECT_EQ(car->gearsNum, static_cast<int>(model.Gears.size()));
    EXPECT_EQ(car->FinalGears, model.GetFinalGears());
    EXPECT_FLOAT_EQ(car->MaxEnginePower, power);
    EXPECT_FLOAT_EQ(car->MaxEngineTorque, torque);
    EXPECT_FLOAT_EQ(car->AirResistance, model.GetAirResistance(record));
    EXPECT_FLOAT_EQ(car->AirDownForce, model.GetAirDownForce(record));
    ASSERT_EQ(model.SteerFactors.size(), 3u);
    EXPECT_EQ(car->GetSteerFactors(),
              (std::array<float, 3>{model.SteerFactors[0], model.SteerFactors[1], model.SteerFactors[2]}));
    EXPECT_EQ(car->GetCarSound(), car->GetComponent<CarSound>());
    ASSERT_NE(car->GetCarSound(), nullptr);
    // Compares the pointers, not the slip values: the sound must look at the very array the car
    // updates, or it would keep reading old slips.
    EXPECT_EQ(car->GetCarSound()->curForwardSlips, car->CurForwardSlips);
}

TEST_P(CarOnTheGround, SettlesOnItsSuspensionAtRest) {
    Car* car = CreateCar(Record());
    PlaceOnRoad(car, 0.03f);
    const Vector3 start = car->transform().position();
    StepPhysics(150);
    EXPECT_LT(car->speedMPS, 0.05f);
    EXPECT_NEAR(car->transform().position().x, start.x, 0.05f);
    EXPECT_NEAR(car->transform().position().z, start.z, 0.05f);
    EXPECT_GT(car->transform().up().y, 0.998f);
    EXPECT_EQ(car->GetWheelOnGroundValue(), 1);
    auto* roll = car->GetComponent<AntiCarRollover>();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(roll->wheelTravels[i].hitGround) << i;
        EXPECT_NEAR(roll->wheelTravels[i].travel, 0.5f, 0.15f) << i; // near the spring's target
    }
    EXPECT_FLOAT_EQ(car->currentEngineRPM, car->IdleRPM);
    EXPECT_NEAR(car->GetDisplayCurrentEngineRPM(), car->IdleRPM, 2);
    EXPECT_EQ(car->CurrentGear, 1);
}

TEST_P(CarOnTheGround, AcceleratesThroughItsGearsToItsTopSpeedInAutomatic) {
    const PaperCar paper(Record());
    Car* car = CarAtRest();
    car->mAccel = 1;
    int gear = 1;
    float time100 = -1;
    int steps = 0;
    const float top = RunToTopSpeed(car, [&] {
        ++steps;
        // Negative means 100 km/h has not been reached yet, so only the first step at or above it
        // is recorded, and a car that never gets there fails the last check of the test.
        if (time100 < 0 && car->SpeedKMPH() >= 100) time100 = steps * kStep;
        EXPECT_LE(car->GetDisplayCurrentEngineRPM(), car->MaxEngineRPM);
        if (car->CurrentGear == gear) return;
        // One gear up at a time, only past MaxNormalRPM and the gear's shift speed.
        EXPECT_EQ(car->CurrentGear, gear + 1) << "at " << car->SpeedForward << " m/s";
        EXPECT_GT(car->GetDisplayCurrentEngineRPM(), car->AddGearRPM);
        // Here gear still holds the gear just left. In a shift from 2 to 3 the index is 1, the
        // entry for leaving second, so gear may be updated only after this check.
        EXPECT_GT(car->SpeedForward, car->carSpeedAtGearToUp[gear - 1]);
        gear = car->CurrentGear;
    });
    const float expected = paper.AutomaticTopSpeed();
    const float damped = paper.AutomaticTopSpeed(true);
    Report(Name() + " automatic: top " + std::to_string(top * 3.6f) + " km/h in gear " + std::to_string(gear) +
           ", paper " + std::to_string(expected * 3.6f) + " km/h in gear " + std::to_string(paper.AutomaticTopGear()) +
           " (" + std::to_string(damped * 3.6f) + " with the wheels' spin damping), 0-100 km/h " +
           std::to_string(time100) + " s");
    EXPECT_EQ(gear, paper.AutomaticTopGear());
    EXPECT_NEAR(top, expected, 0.1f * expected);
    // What is left once the wheels' spin damping is counted is the tyres' slip.
    EXPECT_NEAR(top, damped, 0.03f * damped);
    EXPECT_GT(time100, 0);
}

TEST_P(CarOnTheGround, ReachesItsBestGearsTopSpeedShiftingByHand) {
    const PaperCar paper(Record());
    // The gear with the highest top speed on paper.
    int bestGear = 1;
    // The strict comparison keeps the lower gear when two are equally fast, so the script never
    // shifts further than it needs to.
    for (int g = 1; g <= static_cast<int>(paper.model.Gears.size()); ++g)
        if (paper.TopSpeedInGear(g) > paper.TopSpeedInGear(bestGear)) bestGear = g;
    Car* car = CarAtRest();
    car->IsATGears = false;
    car->mAccel = 1;
    int gear = 1;
    const float top = RunToTopSpeed(car, [&] {
        EXPECT_EQ(car->CurrentGear, gear); // nothing shifts but the driver
        // Shifts at the end of the normal rev range and then stays in the best gear, since the
        // gears above it are no faster on paper. The local count rises together with PollGears,
        // and the next step's check catches a shift that did not happen or one the car made
        // itself.
        if (car->GetDisplayCurrentEngineRPM() >= car->MaxNormalRPM && gear < bestGear) {
            car->PollGears(true);
            ++gear;
        }
    });
    const float expected = paper.ManualTopSpeed();
    const float damped = paper.TopSpeedInGear(bestGear, true);
    Report(Name() + " manual: top " + std::to_string(top * 3.6f) + " km/h in gear " + std::to_string(gear) +
           ", paper " + std::to_string(expected * 3.6f) + " km/h (" + std::to_string(damped * 3.6f) +
           " with spin damping)");
    EXPECT_EQ(car->CurrentGear, bestGear);
    EXPECT_NEAR(top, expected, 0.1f * expected);
    EXPECT_NEAR(top, damped, 0.03f * damped);
}

TEST_P(CarOnTheGround, BrakesToAStop) {
    Car* car = CarAtRest();
    SpeedUpTo(car, 25);
    const int gear = car->CurrentGear;
    car->mAccel = 0;
    car->Brake = true;
    StepPhysics(1);
    for (int i = 0; i < 4; ++i) {
        // The share applies to each wheel, not to the axle: with a front percentage of 0.6 both
        // front wheels get 0.6 of BrakeTorque and both rear wheels 0.4.
        const float share = i < 2 ? car->BrakeFrontPercentage : 1 - car->BrakeFrontPercentage;
        EXPECT_FLOAT_EQ(car->carWheelColliders[i]->brakeTorque(), share * car->BrakeTorque) << i;
    }
    const float v0 = car->speedMPS;
    // Starts at 1 because the brakes have already acted for the step above. The average
    // deceleration is the speed over the whole time: 25 m/s gone in 125 steps, or 2.5 s, is 10
    // m/s². The limit of 500 steps ends the loop for a car that never stops, and the speed check
    // then fails.
    int steps = 1;
    while (car->speedMPS > 0.1f && steps < 500) {
        StepPhysics(1);
        ++steps;
        EXPECT_LE(car->CurrentGear, gear); // no up-shift while braking
    }
    const float deceleration = v0 / (steps * kStep);
    Report(Name() + " brakes from " + std::to_string(v0 * 3.6f) + " km/h in " + std::to_string(steps * kStep) + " s (" +
           std::to_string(deceleration / 9.81f) + " g)");
    EXPECT_LT(car->speedMPS, 0.1f);
    EXPECT_GT(deceleration, 0.3f * 9.81f);
    EXPECT_LT(deceleration, 1.5f * 9.81f);
    EXPECT_LE(car->CurrentGear, 2);
    const Vector3 stopped = car->transform().position();
    StepPhysics(50);
    EXPECT_LT((car->transform().position() - stopped).magnitude(), 0.05f); // and stays
}

TEST_P(CarOnTheGround, CoastsAtThreeTenthsOfGWithoutThrottle) {
    Car* car = CarAtRest();
    SpeedUpTo(car, 20);
    car->mAccel = 0;
    // A tenth of a second passes before the first reading, so that the change from full throttle
    // is not part of the measured loss.
    StepPhysics(5);
    const float v0 = car->SpeedForward;
    StepPhysics(25);
    const float v1 = car->SpeedForward;
    // Air drag grows with the square of the speed, so the mean of the two readings stands for the
    // half second between them. The constant part alone, 0.3 × 9.81, takes about 1.5 m/s in that
    // time, little enough for the mean to serve.
    const float v = (v0 + v1) / 2;
    const float expected = 0.3f * 9.81f + car->AirResistance * v * v / car->GetRigidbody()->mass();
    EXPECT_NEAR((v0 - v1) / (25 * kStep), expected, 0.15f * expected);
}

TEST_P(CarOnTheGround, SteersWithTheSpeedDependentYaw) {
    Car* car = CarAtRest();
    // Standing without throttle, the steering does not turn the car.
    car->mSteer = 20;
    const float h0 = Heading(car->transform());
    StepPhysics(50);
    EXPECT_NEAR(Unwrap(Heading(car->transform()) - h0), 0, 0.01f);
    car->mSteer = 0;

    const auto k = car->GetSteerFactors();
    float rates[2] = {0, 0};
    // The slower speed has to come first: both runs use the same car and SpeedUpTo only
    // accelerates, so in the other order it would return at once with the car still too fast.
    const float speeds[2] = {8, 25};
    for (int run = 0; run < 2; ++run) {
        SpeedUpTo(car, speeds[run]);
        car->mAccel = 0.3f;
        car->mSteer = 3;
        float predicted = 0;
        const float start = Heading(car->transform());
        for (int i = 0; i < 50; ++i) {
            const float g = car->GetWheelOnGroundValue();
            StepPhysics(1);
            const float s = std::fabs(car->SpeedForward);
            // Adds up the expected yaw step by step: degrees per second for each degree of steer
            // are k[2] plus k[0] times the root of the speed, capped at k[1]. With steer 3, a
            // factor of 1 and a ground value of 1, a step adds 0.06 degrees and 50 steps add 3.
            // The ground value is read before the step and the speed after it.
            predicted += kStep * g * car->mSteer * std::min(k[2] + k[0] * std::sqrt(s), k[1]);
        }
        const float turned = Unwrap(Heading(car->transform()) - start);
        EXPECT_NEAR(turned, predicted, 0.03f * predicted + 0.05f) << speeds[run] << " m/s";
        rates[run] = turned;
        car->mSteer = 0;
        StepPhysics(25);
    }
    // Holds as long as the factor at the slower speed is still below its cap; if both runs were
    // capped, the two turns would be about equal.
    EXPECT_GT(rates[1], rates[0]);
}

TEST_P(CarOnTheGround, ReportsSlipsThatRiseInAHardTurn) {
    Car* car = CarAtRest();
    SpeedUpTo(car, 20);
    car->mAccel = 0.2f;
    // Keeps the largest absolute slip of any wheel over all the steps, so a short peak counts as
    // well as a steady slide, and left and right turns read alike.
    auto maxSideSlip = [&](int steps) {
        float most = 0;
        for (int i = 0; i < steps; ++i) {
            StepPhysics(1);
            for (float s : *car->CurSidewaySlips) most = std::max(most, std::fabs(s));
        }
        return most;
    };
    const float straight = maxSideSlip(25);
    car->mSteer = car->MaxSteerAngle;
    const float turning = maxSideSlip(50);
    Report(Name() + " side slip straight " + std::to_string(straight) + ", hard turn " + std::to_string(turning));
    EXPECT_LT(straight, 0.02f);
    EXPECT_GT(turning, 0.05f);
    EXPECT_GT(turning, 4 * straight);
    // In the air the slips read zero.
    car->transform().set_position(car->transform().position() + Vector3(0, 5, 0));
    StepPhysics(2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((*car->CurSidewaySlips)[i], 0);
        EXPECT_EQ((*car->CurForwardSlips)[i], 0);
    }
}

TEST_P(CarOnTheGround, RecoversFromARoll) {
    // On its roof: set upright at the next step, keeping its heading, then lands on its wheels.
    Car* car = CreateCar(Record(), Vector3(0, 0, 0), 30);
    // The right-hand rotation acts first: the car rolls half a turn about its own forward axis and
    // is then turned to 30 degrees, so the roll leaves the heading as it was.
    car->transform().set_rotation(engine::Quaternion::Euler(0, 30, 0) * engine::Quaternion::Euler(0, 0, 180));
    car->transform().set_position(Vector3(0, 2, 0));
    StepPhysics(1);
    EXPECT_GT(car->transform().up().y, 0.99f);
    EXPECT_NEAR(Unwrap(Heading(car->transform()) - 30), 0, 0.5f);
    StepPhysics(150);
    EXPECT_GT(car->transform().up().y, 0.995f);
    EXPECT_EQ(car->GetWheelOnGroundValue(), 1);

    // Dropped with a 35 degree roll: the anti-roll and the springs bring it back level.
    Car* tilted = CreateCar(Record(), Vector3(10, 0, 0), 0);
    // Must come before the tilt, because the helper measures a level car. The lift that follows
    // keeps the wheels on the lowered side from starting inside the road.
    PlaceOnRoad(tilted, 0.0f);
    tilted->transform().set_rotation(engine::Quaternion::Euler(0, 0, 35));
    tilted->transform().set_position(tilted->transform().position() + Vector3(0, 1.2f, 0));
    StepPhysics(200);
    EXPECT_GT(tilted->transform().up().y, 0.995f);
    EXPECT_EQ(tilted->GetWheelOnGroundValue(), 1);
    EXPECT_LT(tilted->speedMPS, 0.1f);
}

// A wheel lifted off the road beside a grounded partner pushes by how far it hangs above the road
// (its travel is 0.7 + 0.3 x its extension counted down to the road); a car whose wheels are all
// up, or all down again, keeps the anti-roll going as its wheels land or lift.
TEST_P(CarOnTheGround, AntiRollMeasuresAWheelInTheAirBesideAGroundedOne) {
    Car* car = CarAtRest();
    auto* roll = car->GetComponent<AntiCarRollover>();
    ASSERT_NE(roll, nullptr);
    const Vector3 rest = car->transform().position();
    struct Case {
        const char* what;
        float roll;  // degrees about the car's forward axis
        float lift;  // m, the car raised above its rest height
        bool someUp; // a wheel in the air beside a grounded one is expected
    };
    const Case cases[] = {
        {"level at rest", 0, 0, false},  {"tipped 20 degrees", 20, 0.15f, true}, {"tipped the other way", -28, 0.2f, true},
        {"all four up", 0, 3, false},    {"down again", 0, 0, false},            {"tipped once more", 24, 0.18f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pose is set from the saved rest position and with zero velocity, so neither drift
        // nor motion carries over from the case before. The single step then lets the colliders
        // find their contacts in the new pose.
        car->transform().set_rotation(engine::Quaternion::Euler(0, 0, c.roll));
        car->transform().set_position(rest + Vector3(0, c.lift, 0));
        car->GetRigidbody()->set_velocity(Vector3::zero);
        car->GetRigidbody()->set_angularVelocity(Vector3::zero);
        StepPhysics(1);
        // The step has moved the car since the anti-roll last measured it, so the travels are
        // taken again to match the wheel positions read below.
        roll->UpdateWheelTravels();
        int measuredUp = 0;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "wheel " << i);
            const engine::WheelCollider* w = car->carWheelColliders[i].Get();
            const WheelTravel& t = roll->wheelTravels[i];
            EXPECT_EQ(t.hitGround, w->isGrounded());
            EXPECT_LT((t.position - w->transform().position()).magnitude(), 1e-5f) << "where the wheel is now";
            // Flipping bit 0 gives the other wheel of the same axle (0 and 1, 2 and 3), and
            // flipping bit 1 gives the wheel on the same side of the other axle (0 and 2, 1 and
            // 3). With all four wheels up there is no such partner, and nothing is measured.
            const bool partnerDown = car->carWheelColliders[i ^ 1]->isGrounded() || car->carWheelColliders[i ^ 2]->isGrounded();
            if (t.hitGround || !partnerDown) continue;
            ++measuredUp;
            // The road is y = 0: the wheel hangs pos.y × up.y above it along its own down axis.
            const Vector3 p = w->transform().position();
            const float extension = p.y * w->transform().up().y - w->radius();
            // An extension equal to the suspension distance gives exactly 1. With a distance of
            // 0.2 and an extension of 0.3 the travel is 0.7 + 0.45 = 1.15, and so above 1 for a
            // wheel that cannot reach the road.
            EXPECT_NEAR(t.travel, 0.7f + 0.3f * extension / w->suspensionDistance(), 2e-3f);
            EXPECT_GT(t.travel, 1.0f) << "beyond full extension: it is off the road";
        }
        EXPECT_EQ(measuredUp > 0, c.someUp);
    }
}

TEST_P(CarOnTheGround, HitsTheWallWithoutSpinningAndDrivesOn) {
    Car* car = CarAtRest(90, kWallX - 12); // facing the wall, 12 m away
    car->mAccel = 1;
    bool froze = false;
    float collected = 0;
    for (int i = 0; i < 250; ++i) {
        StepPhysics(1);
        // The freeze is temporary and may be over by the end of the run, so it is remembered from
        // whichever step showed it. The collected impulse is kept as a peak for the same reason.
        froze = froze || car->isFreezingRotation;
        collected = std::max(collected, car->accumulatedCollsionY);
        EXPECT_LT(car->transform().position().x, kWallX);
    }
    car->mAccel = 0;
    // A second without throttle takes the push off the wall, so that the freeze can end and the
    // constraints return to their usual set before they are checked.
    StepPhysics(50);
    EXPECT_GT(collected, 0);
    EXPECT_TRUE(froze);
    EXPECT_FALSE(car->isFreezingRotation);
    EXPECT_EQ(car->GetRigidbody()->constraints(), BaseCar::curRigidbodyConstraints);
    EXPECT_GT(car->transform().up().y, 0.99f);
}

// A hard hit leaves a settling force that presses the car down for a moment; once it has
// pressed the chassis onto the road, that contact must not keep the force going.
TEST_P(CarOnTheGround, DrivesOffAfterAHardHitHasPressedItOntoTheRoad) {
    Car* car = CarAtRest();
    car->accumulatedCollsionY = 20000; // what a crash into traffic at speed leaves
    car->mAccel = 1;
    // Five seconds have to cover both the fading of the force and the start from rest, with the
    // throttle open all along. A force renewed by the chassis contact would fail the first check,
    // and a car held in place would fail the second.
    StepPhysics(50 * 5);
    EXPECT_LT(car->accumulatedCollsionY, 1.0f) << "the settling has died away";
    EXPECT_GT(car->SpeedKMPH(), 15.0f) << "the car drives on";
}

TEST_P(CarOnTheGround, WheelModelsSpinWithTheirWheelsAndTheFrontOnesSteer) {
    Car* car = CarAtRest();
    SpeedUpTo(car, 10);
    car->mAccel = 0.3f;
    car->mSteer = 8;
    // Frames of a sixtieth of a second: at 10 m/s the wheels turn past 90 degrees in a few,
    // so the models pass through every quarter of a turn.
    float spin = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // Runs whole engine frames where the other tests step only the physics, because the poses
        // of the wheel models are compared frame by frame.
        engine::Engine::Step(1.0 / 60);
        // Turns per minute become degrees in one frame: 273 rpm, about 10 m/s on a wheel of radius
        // 0.35, is some 27 degrees a frame. The sum must pass 360 at the end, which proves the
        // models were checked through a full turn.
        spin += (1.0f / 60) * car->GetWheelGraphRPM(0) / 60 * 360;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "wheel " << i << " frame " << frame);
            engine::Transform& model = car->carWheelMeshs[i]->transform();
            Vector3 pose;
            engine::Quaternion turn;
            car->carWheelColliders[i]->GetWorldPose(pose, turn);
            ASSERT_LT((model.position() - pose).magnitude(), 1e-4f);
            // The axle turns only with the steer; the spin turns about it.
            const Vector3 axle = model.localRotation() * Vector3::right;
            const float steer = i < 2 ? car->carWheelColliders[0]->steerAngle() : 0.0f;
            const Vector3 steered = engine::Quaternion::AngleAxis(steer, Vector3::up) * Vector3::right;
            ASSERT_LT((axle - steered).magnitude(), 1e-3f);
        }
        // Both front models show model 0's spin.
        ASSERT_LT(engine::Quaternion::Angle(car->carWheelMeshs[0]->transform().localRotation(),
                                            car->carWheelMeshs[1]->transform().localRotation()),
                  0.01f);
    }
    EXPECT_GT(spin, 360);
    EXPECT_EQ(car->carWheelColliders[0]->steerAngle(), 8);
}

// The range leaves out its upper end, so the indices run from 0 to one less than the number of
// records, and each test's name ends in its index, such as Car0.
INSTANTIATE_TEST_SUITE_P(EveryCarRecord, CarOnTheGround, ::testing::Range(0, CarCount()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Car" + std::to_string(info.param); });

} // namespace

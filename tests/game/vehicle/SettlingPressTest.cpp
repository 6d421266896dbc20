#include "tests/game/vehicle/CarTestGround.h"

#include "engine/physics/Rigidbody.h"

#include <algorithm>

using namespace DevAroridi;

namespace {

class SettlingPress : public CarTestGround {};

// After a hard crash the car is pressed to the road with the settling force (up to 60 kN, some
// five times its weight) until the crash's impulse has faded. At racing speed the car rides that
// out on the road: it may sink onto its chassis, never through the road.
TEST_F(SettlingPress, ACarPressedByAHardCrashAtSpeedStaysOnTheRoad) {
    struct Case {
        float speed;   // m/s
        float impulse; // the crash's accumulated impulse, N·s
    };
    const Case cases[] = {{10, 60000}, {35, 5000}, {35, 20000}, {35, 60000}, {55, 60000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, " << c.impulse << " N s");
        Car* car = CreateCar(CarResources::StockRecords().front());
        car->carType = CarType::MyCar;
        StepPhysics(50);
        auto* body = car->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        body->set_velocity(car->transform().forward() * c.speed);
        car->accumulatedCollsionY = c.impulse;
        float lowest = car->transform().position().y;
        for (int i = 0; i < 200; ++i) {
            StepPhysics(1);
            lowest = std::min(lowest, car->transform().position().y);
        }
        EXPECT_GT(lowest, -0.5f) << "the car stays on the road";
        EXPECT_GT(car->transform().position().y, -0.05f) << "and is back on its wheels once the press has faded";
        engine::DestroyImmediate(&car->gameObject());
    }
}

} // namespace

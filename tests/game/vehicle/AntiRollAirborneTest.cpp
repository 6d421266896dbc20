// The anti-roll measures a wheel in the air only where it can push: beside a grounded partner on
// its axle or on its side. Whichever way the car leans, pitched, rolled or both, each wheel up
// beside a grounded one is measured down to the road as the car is now.
#include "game/vehicle/AntiCarRollover.h"
#include "game/vehicle/Car.h"
#include "tests/game/vehicle/CarTestGround.h"

#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace DevAroridi;
using engine::Vector3;

namespace {

class AntiRollAirborne : public CarTestGround {};

TEST_F(AntiRollAirborne, AWheelUpIsMeasuredWhenAnAxleOrSidePartnerIsDown) {
    Car* car = CreateCar(CarResources::StockRecords().front(), Vector3(0, 0, 0), 0);
    float lowest = 1e9f;
    for (const auto& w : car->carWheelColliders) {
        const float rest = w->suspensionDistance() * (1 - w->suspensionSpring().targetPosition);
        lowest = std::min(lowest, w->transform().position().y - rest - w->radius());
    }
    car->transform().set_position(car->transform().position() + Vector3(0, 0.03f - lowest, 0));
    StepPhysics(50);
    auto* roll = car->GetComponent<AntiCarRollover>();
    ASSERT_NE(roll, nullptr);
    const Vector3 rest = car->transform().position();
    struct Case {
        const char* what;
        float pitch, roll; // degrees about the car's right and forward axes
        float lift;        // m above the rest height
        bool someUp;       // a wheel up beside a grounded one is expected
    };
    const Case cases[] = {
        {"nose up", -8, 0, 0.1f, true},        {"nose down", 8, 0, 0.1f, true},
        {"on one corner", -7, 12, 0.25f, true}, {"all four up", 0, 0, 3, false},
        {"level again", 0, 0, 0, false},        {"on the other corner", 7, -12, 0.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        car->transform().set_rotation(engine::Quaternion::Euler(c.pitch, 0, c.roll));
        car->transform().set_position(rest + Vector3(0, c.lift, 0));
        car->GetRigidbody()->set_velocity(Vector3::zero);
        car->GetRigidbody()->set_angularVelocity(Vector3::zero);
        StepPhysics(1);
        roll->UpdateWheelTravels();
        int measuredUp = 0;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "wheel " << i);
            const engine::WheelCollider* w = car->carWheelColliders[i].Get();
            const WheelTravel& t = roll->wheelTravels[i];
            EXPECT_EQ(t.hitGround, w->isGrounded());
            const bool partnerDown =
                car->carWheelColliders[i ^ 1]->isGrounded() || car->carWheelColliders[i ^ 2]->isGrounded();
            if (t.hitGround || !partnerDown) continue;
            ++measuredUp;
            // The road is y = 0: the wheel hangs about pos.y × up.y above it along its own down axis.
            const Vector3 p = w->transform().position();
            const float extension = p.y * w->transform().up().y - w->radius();
            EXPECT_NEAR(t.travel, 0.7f + 0.3f * extension / w->suspensionDistance(), 5e-3f);
            EXPECT_GT(t.travel, 1.0f) << "beyond full extension: it is off the road";
        }
        EXPECT_EQ(measuredUp > 0, c.someUp);
    }
}

} // namespace

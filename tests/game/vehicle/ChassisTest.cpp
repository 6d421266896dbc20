/*
 * Runs the chassis steps of BaseCar and AntiCarRollover one at a time, without the game loop
 * deciding when they run. The tests write the fields a step reads, call that step, and compare the
 * fields, wheel colliders and rigidbody it leaves behind. Collisions are made by hand:
 * OnCollisionEnter and OnCollisionStay add to the stored impulse and may start a rotation freeze,
 * and UpdateStableCar then uses up both over the following steps. The rigidbody's constraints are
 * shared between the start hold and the rotation freeze, so several tests compare the whole set of
 * flags.
 */
#include "game/frame/LayerManager.h"
#include "game/vehicle/AntiCarRollover.h"
#include "game/vehicle/BaseCar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace DevAroridi;
using engine::RigidbodyConstraints;
using engine::Vector3;

namespace {

// The steer yaw per physics step, for the plain car's factors {0.4, 4, 1} at 0.02 s.
TEST(SteerYaw, GrowsWithTheSquareRootOfSpeedUpToItsCap) {
    // 0.4 scales the square root of the speed and 4 is the cap on the resulting factor.
    const std::array<float, 3> k{0.4f, 4, 1};
    struct Case {
        const char* what;
        float onGround, steer, speed, accel;
        bool reverse;
        float yaw;
    };
    // At 25 m/s the factor is 1 + 0.4 × 5 = 3, so the yaw is 0.02 × 10 × 3 = 0.6. At 56.25 m/s it
    // is 1 + 0.4 × 7.5 = 4, exactly the cap, which gives 0.8 from there on. The zero cases pin the
    // dead zones: a wheel share or steer of 0.01 must give nothing at all, since even the small
    // proportional result would be larger than the tolerance.
    const Case cases[] = {
        {"25 m/s: factor 3", 1, 10, 25, 1, false, 0.6f},
        {"56.25 m/s reaches the cap", 1, 10, 56.25f, 1, false, 0.8f},
        {"above the cap", 1, 10, 100, 1, false, 0.8f},
        {"backwards: the speed's size", 1, 10, -25, 1, false, 0.6f},
        {"standing without throttle", 1, 20, 0, 0.05f, false, 0},
        {"standing just under 0.5 m/s", 1, 20, 0.49f, 0, false, 0},
        {"rolling at 0.5 m/s without throttle", 1, 20, 0.5f, 0, false, 0.02f * 20 * (1 + 0.4f * 0.70710678f)},
        {"standing with throttle 0.1", 1, 10, 0, 0.1f, false, 0.2f},
        {"half the wheels down", 0.5f, 10, 25, 1, false, 0.3f},
        {"no wheel down", 0.01f, 10, 25, 1, false, 0},
        {"steer within 0.01", 1, 0.01f, 25, 1, false, 0},
        {"to the left", 1, -10, 25, 1, false, -0.6f},
        {"reverse gear mirrors", 1, 10, 25, 1, true, -0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(BaseCar::CalculateSteerYaw(0.02f, c.onGround, c.steer, c.speed, c.accel, k, c.reverse), c.yaw,
                    1e-5);
    }
}

// A plain car body with four wheel colliders and no ground: its steps run on their own.
class ChassisTest : public EngineTest {
protected:
    // The body has no gravity and starts with the car's normal constraints, so a change seen in a
    // test comes from the step it calls. The body is handed to mRigidbody directly.
    void SetUp() override {
        EngineTest::SetUp();
        engine::PhysicsWorld::Get();
        engine::GameObject* go = engine::GameObject::Create("Car");
        car = go->AddComponent<BaseCar>();
        body = go->AddComponent<engine::Rigidbody>();
        body->set_mass(1000);
        body->set_useGravity(false);
        car->mRigidbody = body;
        for (int i = 0; i < 4; ++i) {
            auto* wheel = engine::GameObject::Create("Wheel");
            wheel->transform().SetParent(&go->transform(), false);
            // Indexes 0 and 1 are the front wheels at z = 1.3 and 2 and 3 the rear ones; even
            // indexes are on the left. The steering and anti-roll tests depend on this order.
            wheel->transform().set_localPosition(Vector3(i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.3f : -1.3f));
            car->carWheelColliders[i] = wheel->AddComponent<engine::WheelCollider>();
        }
        wall = engine::GameObject::Create("Wall");
        wall->set_layer(LayerManager::WallLayer);
        road = engine::GameObject::Create("Road");
        road->set_layer(LayerManager::RoadLayer);
        body->set_constraints(BaseCar::curRigidbodyConstraints);
    }

    // The direction (0, 0.6, 0.8) has length 1, so the impulse's size is exactly impulsePerMass ×
    // mass: 3 gives 3000. The tests expect that full size in accumulatedCollsionY, not the upward
    // part, which would be 1800.
    engine::Collision Hit(engine::GameObject* other, float impulsePerMass) const {
        engine::Collision c;
        c.gameObject = other;
        c.impulse = Vector3(0, 0.6f, 0.8f) * (impulsePerMass * body->mass());
        return c;
    }

    BaseCar* car = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::GameObject* wall = nullptr;
    engine::GameObject* road = nullptr;
};

TEST_F(ChassisTest, SteeringSetsTheFrontWheelsAndAlwaysStopsTheYawRate) {
    EXPECT_EQ(car->GetSteerFactors(), (std::array<float, 3>{0.4f, 4, 1})); // a plain car's
    EXPECT_EQ(car->GetWheelOnGroundValue(), 1);
    car->mSteer = 12;
    // Spin on all three axes shows that only the yaw part is cleared, while pitch and roll rates
    // pass through unchanged.
    body->set_angularVelocity(Vector3(0.5f, 2, -0.25f));
    car->UpdateSteerCarDirection();
    EXPECT_EQ(car->carWheelColliders[0]->steerAngle(), 12);
    EXPECT_EQ(car->carWheelColliders[1]->steerAngle(), 12);
    EXPECT_EQ(car->carWheelColliders[2]->steerAngle(), 0);
    const Vector3 spin = body->angularVelocity();
    EXPECT_FLOAT_EQ(spin.x, 0.5f);
    EXPECT_FLOAT_EQ(spin.y, 0);
    EXPECT_FLOAT_EQ(spin.z, -0.25f);
}

// The car faces +x while moving along (-3, 0, 4), so the total speed is 5 m/s (18 km/h) but the
// forward part is -3. speedMPS has no sign; the direction of travel is found in SpeedForward and
// speedSign.
TEST_F(ChassisTest, SpeedIsMeasuredAlongTheCarsForwardAxis) {
    car->transform().set_rotation(engine::Quaternion::Euler(0, 90, 0)); // facing +x
    body->set_velocity(Vector3(-3, 0, 4));
    car->UpdateSpeed();
    EXPECT_FLOAT_EQ(car->speedMPS, 5);
    EXPECT_FLOAT_EQ(car->SpeedKMPH(), 18);
    EXPECT_NEAR(car->SpeedForward, -3, 1e-5);
    EXPECT_EQ(car->speedSign, -1);
}

TEST_F(ChassisTest, CollisionImpulseIsAnsweredWithADecayingDownwardForce) {
    struct Case {
        float impulse, force, left;
    };
    // a = J / 0.4; force = min(3a, 60000) downwards; J loses a × 0.02 (5 %) per step.
    const Case cases[] = {{1000, 7500, 950}, {20000, 60000, 19000}, {8000, 60000, 7600}};
    // For 1000, a is 2500, the force 7500 and the loss 50. For 20000 the force would be 150000 and
    // is capped, yet the loss is still the full 1000: the cap limits the push, not the decay. 8000
    // lands exactly on the cap.
    for (const Case& c : cases) {
        car->accumulatedCollsionY = c.impulse;
        car->UpdateStableCar();
        EXPECT_NEAR(car->StableForce.y, -c.force, 1e-2) << c.impulse;
        EXPECT_NEAR(car->accumulatedCollsionY, c.left, 1e-2) << c.impulse;
    }
    // With no impulse left the step must not produce a force of its own.
    car->accumulatedCollsionY = 0;
    car->StableForce = Vector3::zero;
    car->UpdateStableCar();
    EXPECT_EQ(car->StableForce, Vector3::zero);
}

TEST_F(ChassisTest, HardHitsFreezeRotationForATimeThatGrowsWithTheImpulse) {
    struct Case {
        float perMass;
        bool freezes;
        float time;
    };
    // A hit of 1 per unit of mass is too weak to freeze. 3 gives 0.1 s and 9 gives 0.3 s, and 20
    // shows that the time stops growing there.
    const Case cases[] = {{1, false, 0}, {3, true, 0.1f}, {9, true, 0.3f}, {20, true, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perMass);
        // The cases share one car, so the impulse, freeze and constraints left by the previous hit
        // are reset first.
        car->isFreezingRotation = false;
        car->freezeRotationTime = 0;
        car->accumulatedCollsionY = 0;
        car->EnableMove(true);
        car->OnCollisionEnter(Hit(wall, c.perMass));
        EXPECT_NEAR(car->accumulatedCollsionY, c.perMass * 1000, 1e-2);
        EXPECT_EQ(car->isFreezingRotation, c.freezes);
        EXPECT_NEAR(car->freezeRotationTime, c.time, 1e-6);
        EXPECT_EQ(body->constraints(), c.freezes
                                           ? BaseCar::curRigidbodyConstraints | RigidbodyConstraints::FreezeRotation
                                           : BaseCar::curRigidbodyConstraints);
        EXPECT_EQ(car->roadNormal, c.freezes ? Vector3::up : Vector3::zero); // no ground here: up
        car->roadNormal = Vector3::zero;
    }
}

// A hit of 20 per unit of mass would freeze the rotation if it came from the wall. From the road
// it is only added to the stored impulse.
TEST_F(ChassisTest, RoadContactsSettleTheCarButNeverFreezeIt) {
    car->OnCollisionEnter(Hit(road, 20));
    EXPECT_FALSE(car->isFreezingRotation);
    EXPECT_NEAR(car->accumulatedCollsionY, 20000, 0.1);
    // Staying in contact with anything but the road adds the impulse every step; resting on
    // the road adds nothing (that contact carries the settling force itself).
    car->OnCollisionStay(Hit(road, 1));
    EXPECT_NEAR(car->accumulatedCollsionY, 20000, 0.1);
    car->OnCollisionStay(Hit(wall, 1));
    EXPECT_NEAR(car->accumulatedCollsionY, 21000, 0.1);
    EXPECT_FALSE(car->isFreezingRotation);
}

TEST_F(ChassisTest, ASecondHitOnlyResetsTheFreezeTimeAndTheFreezeEndsOnTime) {
    car->OnCollisionEnter(Hit(wall, 9));
    car->OnCollisionEnter(Hit(wall, 3));
    EXPECT_NEAR(car->freezeRotationTime, 0.1f, 1e-6); // shortened, not added
    int steps = 0;
    // The limit of 100 turns a freeze that never ends into a failed check instead of an endless
    // loop.
    while (car->isFreezingRotation && steps < 100) {
        car->UpdateStableCar();
        ++steps;
    }
    EXPECT_GE(steps, 5); // 0.1 s of 0.02 s steps (the fifth or sixth, as the floats round)
    EXPECT_LE(steps, 6);
    EXPECT_EQ(car->freezeRotationTime, 0);
    EXPECT_EQ(body->constraints(), BaseCar::curRigidbodyConstraints);
}

TEST_F(ChassisTest, StartHoldAndRotationFreezeDoNotUndoEachOther) {
    // The start hold blocks only sideways and lengthwise movement, leaving the height free so that
    // the car can settle on its suspension.
    const auto hold = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ;
    car->EnableMove(false);
    EXPECT_EQ(body->constraints(), BaseCar::curRigidbodyConstraints | hold);
    car->OnCollisionEnter(Hit(wall, 3));
    EXPECT_EQ(body->constraints(), BaseCar::curRigidbodyConstraints | hold | RigidbodyConstraints::FreezeRotation);
    // The freeze running out keeps the car held ...
    for (int i = 0; i < 10; ++i) car->UpdateStableCar();
    // Ten steps are 0.2 s, twice the 0.1 s that a hit of 3 asks for. Ending the freeze must remove
    // only the rotation flags.
    EXPECT_FALSE(car->isFreezingRotation);
    EXPECT_EQ(body->constraints(), BaseCar::curRigidbodyConstraints | hold);
    // ... and a release during a freeze keeps the rotation frozen.
    car->OnCollisionEnter(Hit(wall, 3));
    car->EnableMove(true);
    EXPECT_EQ(body->constraints(), BaseCar::curRigidbodyConstraints | RigidbodyConstraints::FreezeRotation);
}

TEST_F(ChassisTest, ACarOnItsRoofIsSetUprightKeepingItsHeading) {
    auto* roll = car->gameObject().AddComponent<AntiCarRollover>();
    roll->Init(car->carWheelColliders, body->mass());
    EXPECT_FLOAT_EQ(roll->AntiRoll, 8000);
    roll->mRigidbody = body;
    // The heading is the outer rotation and the 150 degree roll is about the car's own axis, so
    // the roof points down while the heading stays 30.
    car->transform().set_rotation(engine::Quaternion::Euler(0, 30, 0) * engine::Quaternion::Euler(0, 0, 150));
    body->set_angularVelocity(Vector3(1, 0, 2));
    roll->checkTurnOver();
    EXPECT_NEAR(car->transform().up().y, 1, 1e-5);
    EXPECT_NEAR(car->transform().eulerAngles().y, 30, 1e-3);
    EXPECT_EQ(body->angularVelocity(), Vector3::zero);
    // A car tilted less than 90 degrees is left to the anti-roll forces.
    car->transform().set_rotation(engine::Quaternion::Euler(0, 0, 60));
    roll->checkTurnOver();
    EXPECT_NEAR(car->transform().eulerAngles().z, 60, 1e-3);
}

// The anti-roll pushes at each wheel where the wheel is in the step it runs, about the car's
// own forward axis however the car was turned before that step.
TEST_F(ChassisTest, AntiRollPushesAtTheWheelsWhereTheyAreThisStep) {
    auto* roll = car->gameObject().AddComponent<AntiCarRollover>();
    roll->Init(car->carWheelColliders, body->mass());
    roll->mRigidbody = body;
    // Turning the car moves its forward axis in the world, to +x at 90 degrees. Pushes at
    // positions from an earlier pose would turn the body about the wrong axis.
    for (float yaw : {0.0f, 90.0f, -45.0f}) {
        SCOPED_TRACE(yaw);
        car->transform().set_rotation(engine::Quaternion::Euler(0, yaw, 0));
        body->set_angularVelocity(Vector3::zero);
        // Must run after the rotation is set, because the up vectors and positions it stores are
        // kept below when the travel values are replaced.
        roll->UpdateWheelTravels();
        // The front left wheel fully extended, the front right compressed.
        roll->wheelTravels[0] = {true, 1, roll->wheelTravels[0].up, roll->wheelTravels[0].position};
        roll->wheelTravels[1] = {true, 0, roll->wheelTravels[1].up, roll->wheelTravels[1].position};
        roll->AntiRollover(0, 1);
        // The pushes change the spin only when a physics step runs, so one step comes before it is
        // read.
        Frames(1, 0.02);
        const Vector3 spin = body->angularVelocity();
        // A spin close to zero has no meaningful direction, so the axis check needs this first.
        ASSERT_GT(spin.magnitude(), 1e-3f);
        // Roll about the forward axis (the pair's pushes are along the car's up, at its sides).
        EXPECT_NEAR(std::fabs(Vector3::Dot(spin.normalized(), car->transform().forward())), 1, 0.05f);
    }
}

} // namespace

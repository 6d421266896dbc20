#include "game/vehicle/BaseCar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

using namespace DevAroridi;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A chassis whose wheels turn at set speeds.
class SpinningCar : public BaseCar {
public:
    float GetWheelGraphRPM(int wheel) const override { return rpm[wheel]; }
    std::array<float, 4> rpm{};
};

// A car with four wheel models, and beside each a plain object that follows its wheel the way
// the models were first kept: Rotate by the spin, then both front ones set from model 0's Euler
// angles with the steer in place of y - z.
class WheelModelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PhysicsWorld::Get();
        engine::GameObject* go = engine::GameObject::Create("Car");
        car = go->AddComponent<SpinningCar>();
        go->transform().set_position(Vector3(3, 0.5f, -2));
        go->transform().set_rotation(Quaternion::Euler(2, 30, -1));
        for (int i = 0; i < 4; ++i) {
            auto* wheel = engine::GameObject::Create("Wheel");
            wheel->transform().SetParent(&go->transform(), false);
            wheel->transform().set_localPosition(Vector3(i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.3f : -1.3f));
            car->carWheelColliders[i] = wheel->AddComponent<engine::WheelCollider>();
            for (engine::GameObject*& model : {std::ref(models[i]), std::ref(former[i])}) {
                model = engine::GameObject::Create("Model");
                model->transform().SetParent(&go->transform(), false);
                model->transform().set_localScale(Vector3(i % 2 == 0 ? -0.7f : 0.7f, 0.7f, 0.7f));
            }
            car->carWheelMeshs[i] = models[i];
        }
    }

    void FormerUpdate(float dt) {
        for (int i = 0; i < 4; ++i) {
            engine::Transform& t = former[i]->transform();
            t.set_position(car->carWheelColliders[i]->GetWorldPosition());
            t.Rotate(Vector3(dt * (car->rpm[i] / 60 * 360), 0, 0), engine::Space::Self);
        }
        const Vector3 e = former[0]->transform().localEulerAngles();
        const Vector3 angles(e.x, car->carWheelColliders[0]->steerAngle() - e.z, e.z);
        former[0]->transform().set_localEulerAngles(angles);
        former[1]->transform().set_localEulerAngles(angles);
    }

    SpinningCar* car = nullptr;
    std::array<engine::GameObject*, 4> models{};
    std::array<engine::GameObject*, 4> former{};
};

// One frame from a given pose of the models: the spin and steer as before within 1e-4 degrees
// (a rim point within well under a tenth of a millimetre), through every quarter of a turn,
// past a whole turn either way and with the wheels steered to and past 90 degrees.
TEST_F(WheelModelTest, ModelsTurnAsTheyDidThroughEulerAngles) {
    struct Case {
        const char* what;
        float steerBefore, spinBefore; // degrees, the front models' pose before the frame
        float steer, rpmFront, rpmRear;
        float dt;
    };
    const Case cases[] = {
        {"standing", 0, 0, 0, 0, 0, 1.0f / 60},
        {"rolling straight", 0, 10, 0, 600, 600, 1.0f / 60},
        {"steering in", 0, 40, 15, 600, 640, 1.0f / 60},
        {"spin just under 90", 10, 88, 12, 300, 300, 1.0f / 60},
        {"spin just over 90", -10, 92, -12, 300, 300, 1.0f / 60},
        {"spin at 90", 5, 90, 6, 0, 0, 1.0f / 60},
        {"backwards under -90", 20, -88, 25, -400, -380, 1.0f / 60},
        {"backwards over -90", -25, -92, -30, -400, -380, 1.0f / 60},
        {"half a turn", 3, 180, -3, 60, 60, 1.0f / 60},
        {"steer near 90", 88, 30, 89.5f, 100, 100, 1.0f / 60},
        {"steer past 90", 89, 200, 91, 100, 100, 1.0f / 60},
        {"steer near -90", -88, 120, -90.5f, -100, -100, 1.0f / 60},
        {"steered past 90 before", 95, 250, 92, 100, 100, 1.0f / 60},
        {"steered past -90 before", -100, 80, -60, -300, -300, 1.0f / 60},
        {"past a whole turn", 5, 359.5f, 5, 1200, 1200, 1.0f / 30},
        {"back past zero", -5, 0.5f, -5, -1200, -1200, 1.0f / 30},
        {"many turns in a frame", 0, 45, 1, 9000, -9000, 1.0f / 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 4; ++i) {
            const Quaternion before = i < 2 ? Quaternion::Euler(c.spinBefore, c.steerBefore, 0)
                                            : Quaternion::Euler(c.spinBefore + 17 * i, 0, 0);
            models[i]->transform().set_localRotation(before);
            former[i]->transform().set_localRotation(before);
            car->rpm[i] = i < 2 ? c.rpmFront : c.rpmRear;
        }
        car->rpm[1] *= 1.1f; // model 1 shows model 0's spin whatever its own
        car->carWheelColliders[0]->set_steerAngle(c.steer);
        engine::TimeState::Get().deltaTime = c.dt;
        car->UpdateWheelTransform();
        FormerUpdate(c.dt);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "wheel " << i);
            const engine::Transform& now = models[i]->transform();
            const engine::Transform& then = former[i]->transform();
            EXPECT_LT((now.position() - then.position()).magnitude(), 1e-5f);
            EXPECT_LT(Quaternion::Angle(now.localRotation(), then.localRotation()), 1e-4f);
        }
    }
}

// The models sit on their wheels and where the former world placement put them, within 1e-4 m,
// whatever the car's pose: far out, turned through edge angles, upside down, scaled, and with
// the car under a parent of its own. Kilometres out the former placement itself strayed by more
// (its rounding through the car's inverse matrix), so there only the wheel is the measure.
TEST_F(WheelModelTest, ModelsSitOnTheirWheelsInEveryCarPose) {
    struct Case {
        const char* what;
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
        bool underParent;
        bool kilometresOut = false;
    };
    const Case cases[] = {
        {"at the origin", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false},
        {"tilted", {3, 0.5f, -2}, {2, 30, -1}, {1, 1, 1}, false},
        {"far out", {400, 35, -300}, {-4, 211, 3}, {1, 1, 1}, false},
        {"kilometres out", {4000, 35, -3000}, {-4, 211, 3}, {1, 1, 1}, false, true},
        {"yaw half a turn", {-50, 2, 80}, {0, 180, 0}, {1, 1, 1}, false},
        {"nose straight up", {10, 5, 10}, {-90, 0, 0}, {1, 1, 1}, false},
        {"on its side", {10, 5, 10}, {0, 45, 90}, {1, 1, 1}, false},
        {"upside down", {-20, 1, 4}, {0, 70, 180}, {1, 1, 1}, false},
        {"scaled", {5, 0, 5}, {10, -20, 30}, {2, 0.5f, 1.5f}, false},
        {"mirrored", {5, 0, 5}, {0, 15, 0}, {-1, 1, 1}, false},
        {"under a moved parent", {7, 1, -3}, {5, 100, -8}, {1, 1, 1}, true},
    };
    engine::Transform& body = car->transform();
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    holder->transform().set_position(Vector3(100, -3, 40));
    holder->transform().set_rotation(Quaternion::Euler(0, -35, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body.SetParent(c.underParent ? &holder->transform() : nullptr);
        body.set_position(c.position);
        body.set_rotation(Quaternion::Euler(c.euler));
        body.set_localScale(c.scale);
        for (int i = 0; i < 4; ++i) car->rpm[i] = 300;
        car->carWheelColliders[0]->set_steerAngle(12);
        engine::TimeState::Get().deltaTime = 1.0f / 60;
        car->UpdateWheelTransform();
        FormerUpdate(1.0f / 60);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "wheel " << i);
            const engine::Transform& now = models[i]->transform();
            const engine::Transform& then = former[i]->transform();
            const Vector3 wheel = car->carWheelColliders[i]->GetWorldPosition();
            if (!c.kilometresOut) {
                EXPECT_LT((now.localPosition() - then.localPosition()).magnitude(), 1e-4f);
            }
            EXPECT_LT((now.position() - wheel).magnitude(), 1e-4f);
        }
    }
}

// The update keeps what it looked up from frame to frame; a model or wheel put in a handle, or
// one destroyed, counts from the next frame on: a new model lands on its wheel (the one it
// replaced stays where it was), and the other wheels go on without the destroyed part.
TEST_F(WheelModelTest, ModelsFollowTheirHandlesFromFrameToFrame) {
    enum class Change { NewModel, DestroyModel, NewWheel, DestroyWheel };
    struct Case {
        const char* what;
        Change change;
        int wheel;
    };
    const Case cases[] = {
        {"new rear model", Change::NewModel, 3},
        {"new front model", Change::NewModel, 0},
        {"destroyed rear model", Change::DestroyModel, 2},
        {"new wheel under a rear model", Change::NewWheel, 3},
        {"destroyed front wheel", Change::DestroyWheel, 1},
    };
    engine::TimeState::Get().deltaTime = 1.0f / 60;
    for (int i = 0; i < 4; ++i) car->rpm[i] = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        car->UpdateWheelTransform(); // what the update keeps is from before the change
        engine::GameObject* replaced = nullptr;
        switch (c.change) {
        case Change::NewModel:
            replaced = models[c.wheel];
            models[c.wheel] = engine::GameObject::Create("New model");
            models[c.wheel]->transform().SetParent(&car->transform(), false);
            car->carWheelMeshs[c.wheel] = models[c.wheel];
            break;
        case Change::DestroyModel:
            engine::DestroyImmediate(models[c.wheel]);
            models[c.wheel] = nullptr;
            break;
        case Change::NewWheel: {
            auto* wheel = engine::GameObject::Create("New wheel");
            wheel->transform().SetParent(&car->transform(), false);
            wheel->transform().set_localPosition(Vector3(2, 1, -3));
            car->carWheelColliders[c.wheel] = wheel->AddComponent<engine::WheelCollider>();
            break;
        }
        case Change::DestroyWheel:
            engine::DestroyImmediate(&car->carWheelColliders[c.wheel]->gameObject());
            break;
        }
        const Vector3 replacedAt = replaced ? replaced->transform().localPosition() : Vector3::zero;
        car->transform().set_position(car->transform().position() + Vector3(1, 0, 0.5f));
        car->UpdateWheelTransform();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "wheel " << i);
            engine::WheelCollider* wheel = car->carWheelColliders[i].Get();
            if (!models[i] || !wheel) continue;
            EXPECT_LT((models[i]->transform().position() - wheel->GetWorldPosition()).magnitude(), 1e-4f);
        }
        if (replaced) EXPECT_EQ(replaced->transform().localPosition(), replacedAt);
    }
}

// The models are placed from the local poses when they share the car body with their wheels;
// after every change to the car, a wheel or its suspension they and GetWorldPosition() stay
// within 1e-4 m of the wheel's centre worked out through the wheel's own world matrix. Changes
// that leave the shared-body case (a parent above the car, a model or wheel hung elsewhere) go
// the world way and must follow as well.
TEST_F(WheelModelTest, ModelsFollowEveryChangeOfCarWheelAndSuspension) {
    engine::Transform& body = car->transform();
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    holder->transform().set_position(Vector3(-40, 2, 15));
    holder->transform().set_rotation(Quaternion::Euler(3, 75, -6));
    auto wheel = [&](int i) { return car->carWheelColliders[i].Get(); };
    bool inAir = false; // after a physics step without ground: the wheels hang fully extended
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"car moved far", [&] { body.set_position(Vector3(250, 3, -120)); }},
        {"car turned", [&] { body.set_rotation(Quaternion::Euler(10, 200, -5)); }},
        {"car scaled", [&] { body.set_localScale(Vector3(1.5f, 0.8f, 1.2f)); }},
        {"car mirrored", [&] { body.set_localScale(Vector3(-1, 1, 1)); }},
        {"wheel moved on the car", [&] { wheel(2)->transform().set_localPosition(Vector3(-0.9f, 0.1f, -1.5f)); }},
        {"wheel turned on the car", [&] { wheel(1)->transform().set_localRotation(Quaternion::Euler(0, 10, 3)); }},
        {"wheel scaled", [&] { wheel(3)->transform().set_localScale(Vector3(1, 2, 1)); }},
        {"wheel centre offset", [&] { wheel(0)->set_center(Vector3(0.05f, 0.1f, -0.02f)); }},
        {"longer suspension", [&] { wheel(2)->set_suspensionDistance(0.5f); }},
        {"rest point moved",
         [&] {
             wheel(1)->set_suspensionSpring({30000, 4000, 0.2f});
         }},
        {"car under a moved parent", [&] { body.SetParent(&holder->transform()); }},
        {"parent moved again", [&] { holder->transform().set_position(Vector3(-45, 2.5f, 12)); }},
        {"car back at the root", [&] { body.SetParent(nullptr); }},
        {"model hung under another object", [&] { models[3]->transform().SetParent(&holder->transform()); }},
        {"wheel hung under a link",
         [&] {
             auto* link = engine::GameObject::Create("Link");
             link->transform().SetParent(&body, false);
             link->transform().set_localPosition(Vector3(0, 0.2f, 0));
             wheel(0)->transform().SetParent(&link->transform());
         }},
        {"car scaled flat to zero", [&] { body.set_localScale(Vector3(1, 1, 0)); }},
        {"car whole again", [&] { body.set_localScale(Vector3(1, 1, 1)); }},
        {"a physics step in the air",
         [&] {
             car->gameObject().AddComponent<engine::Rigidbody>();
             engine::TimeState::Get().deltaTime = 0.02f;
             engine::PhysicsWorld::Get().PhysicsStep();
             inAir = true;
         }},
        {"car moved after the step", [&] { body.set_position(Vector3(-7, 9, 30)); }},
    };
    engine::TimeState::Get().deltaTime = 1.0f / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        car->UpdateWheelTransform();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "wheel " << i);
            const engine::WheelCollider& w = *wheel(i);
            const engine::Transform& t = w.transform();
            const float travel = std::max(w.suspensionDistance(), 0.0f);
            const float extension = inAir ? travel : travel * (1 - w.suspensionSpring().targetPosition);
            const Vector3 centre = t.TransformPoint(w.center()) + t.rotation() * Vector3::down * extension;
            EXPECT_LT((w.GetWorldPosition() - centre).magnitude(), 1e-4f);
            if (body.localScale().z != 0) EXPECT_LT((models[i]->transform().position() - centre).magnitude(), 1e-4f);
        }
    }
}

} // namespace

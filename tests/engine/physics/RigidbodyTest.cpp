/*
 * Checks how rigid bodies fall, respond to forces, drag, constraints and direct pose writes, and
 * when they sleep. Each test builds crates through the fixture, steps the world in 0.02 s ticks
 * and compares velocity or pose with values worked out by hand. Some effects must show immediately
 * and others only after a step, so the place of each Steps call between a write and a check is
 * part of what is tested. Tests that loop over cases call Engine::Reset first, so no body or
 * velocity carries over.
 */
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>

using namespace engine;

namespace {

class Rigidbody_ : public PhysicsTest {};

TEST_F(Rigidbody_, FallsFreelyOneStepPerFixedStepThenRestsOnTheGround) {
    Ground(0);
    Rigidbody* crate = Crate(Vector3(0, 5, 0));
    // Ten steps give a speed of 1.962 m/s and a drop of 9.81 · 0.0004 · 55 = 0.216 m, well short
    // of the ground, so no contact disturbs the formula.
    Steps(10);
    EXPECT_EQ(PhysicsWorld::Get().stepCount(), 10);
    // Semi-implicit Euler, one step per fixed step: v = -g·n·dt, y drop = g·dt²·n(n+1)/2.
    EXPECT_NEAR(crate->velocity().y, -9.81f * 10 * kDt, 1e-3f);
    EXPECT_NEAR(crate->transform().position().y, 5 - 9.81f * kDt * kDt * 55, 1e-3f);
    // The 4.5 m fall takes just under a second and these steps last three, which leaves time to
    // settle. The 1 m cube then rests with its centre at 0.5.
    Steps(150);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate->velocity().magnitude(), 0, 0.05f);
    EXPECT_LT(Quaternion::Angle(crate->transform().rotation(), Quaternion::identity), 1.0f);
}

TEST_F(Rigidbody_, NoStepsWhilePausedAndAResetEmptiesTheWorld) {
    Rigidbody* crate = Crate(Vector3(0, 5, 0));
    // Frames still run at time scale 0 but no fixed step does, so the height can be compared
    // exactly.
    Time::set_timeScale(0);
    Steps(10);
    EXPECT_EQ(crate->transform().position().y, 5);
    Time::set_timeScale(1);
    // Gravity and the layer pair are changed only to give the reset something to undo. The closing
    // ray would have met the crate at y = 5 had it survived.
    Physics::set_gravity(Vector3(0, -1, 0));
    Physics::IgnoreLayerCollision(3, 4);
    Engine::Reset();
    EXPECT_EQ(PhysicsWorld::Get().stepCount(), 0);
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down));
}

TEST_F(Rigidbody_, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        Vector3 expected;
        bool atOnce;
    };
    // 2 kg, (4, 0, 0) applied once, one 0.02 s step.
    const Case cases[] = {
        {ForceMode::Force, Vector3(4 / 2.0f * kDt, 0, 0), false},
        {ForceMode::Acceleration, Vector3(4 * kDt, 0, 0), false},
        {ForceMode::Impulse, Vector3(4 / 2.0f, 0, 0), true},
        {ForceMode::VelocityChange, Vector3(4, 0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Engine::Reset();
        Rigidbody* rb = Crate(Vector3(0, 0, 0), 2);
        rb->set_useGravity(false);
        Steps(1);
        rb->AddForce(Vector3(4, 0, 0), c.mode);
        if (c.atOnce) {
            EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-5f);
        }
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-5f);
        Steps(1); // a force lasts one step
        EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-5f);
    }
}

TEST_F(Rigidbody_, DragScalesVelocityByOneOverOnePlusDragDt) {
    for (float drag : {0.0f, 0.5f, 1.0f, 10.0f}) {
        SCOPED_TRACE(drag);
        Engine::Reset();
        Rigidbody* rb = Crate(Vector3::zero);
        rb->set_useGravity(false);
        rb->set_drag(drag);
        rb->set_angularDrag(drag);
        rb->set_velocity(Vector3(10, 0, 0));
        rb->set_angularVelocity(Vector3(0, 2, 0));
        Steps(5);
        // Each step divides the velocity by 1 + drag · dt, so five steps raise that factor to the
        // fifth power. For drag 10 it is 1 / 1.2 per step and about 0.402 in all, which takes 10
        // m/s to 4.02. Angular velocity follows the same rule.
        const float kept = std::pow(1 / (1 + drag * kDt), 5.0f);
        EXPECT_NEAR(rb->velocity().x, 10 * kept, 1e-3f);
        EXPECT_NEAR(rb->angularVelocity().y, 2 * kept, 1e-3f);
    }
}

TEST_F(Rigidbody_, TorqueAndPointForcesTurnAboutTheCentreOfMass) {
    Rigidbody* rb = Crate(Vector3::zero, 6); // cube: I = m/6 = 1 kg·m²
    rb->set_useGravity(false);
    rb->set_angularDrag(0);
    Steps(1);
    EXPECT_NEAR(rb->inertiaTensor().x, 1, 1e-3f);
    // An impulse of 1 on a moment of inertia of 1 gives 1 rad/s at once, with no step needed.
    rb->AddTorque(Vector3(0, 0, 1), ForceMode::Impulse);
    EXPECT_NEAR(rb->angularVelocity().z, 1, 1e-4f);
    // A sideways impulse at the top edge: linear J/m plus a turn of J·0.5 / I.
    rb->set_angularVelocity(Vector3::zero);
    // Only the spin was cleared above, because a pure torque leaves the linear velocity at zero.
    // The push is 6 / 6 = 1 m/s, and r × J = (0, 0.5, 0) × (6, 0, 0) gives -3 about z.
    rb->AddForceAtPosition(Vector3(6, 0, 0), Vector3(0, 0.5f, 0), ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().z, -3, 1e-3f);
    // The point velocity of the top is the linear part plus ω × r.
    const Vector3 top = rb->GetPointVelocity(rb->position() + Vector3(0, 0.5f, 0));
    // Here ω × r = (0, 0, -3) × (0, 0.5, 0) = 1.5 along x, added to the linear 1.
    EXPECT_NEAR(top.x, 1 + 1.5f, 1e-3f);
}

TEST_F(Rigidbody_, ConstraintsBindTheSolverOnlyDirectWritesStillApply) {
    Ground(0);
    Rigidbody* rb = Crate(Vector3(0, 0.5f, 0));
    // Movement along y and z stays free, so the crate can still rest on the ground while its
    // rotation and x are locked.
    rb->set_constraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX);
    Steps(5);
    // A blow that would spin it and push it along x does neither.
    rb->AddForceAtPosition(Vector3(50, 0, 0), rb->position() + Vector3(0, 0.4f, 0.4f), ForceMode::Impulse);
    rb->AddTorque(Vector3(3, 5, 1), ForceMode::VelocityChange);
    Steps(10);
    EXPECT_LT(Quaternion::Angle(rb->rotation(), Quaternion::identity), 0.01f);
    EXPECT_NEAR(rb->position().x, 0, 1e-4f);
    // But writing the rotation or the position turns and moves it.
    rb->transform().set_rotation(Quaternion::Euler(0, 30, 0));
    // The step after the write matters: the frozen axes must hold the new rotation and not turn
    // the body back to the old one.
    Steps(1);
    EXPECT_NEAR(Quaternion::Angle(rb->rotation(), Quaternion::Euler(0, 30, 0)), 0, 0.01f);
    rb->MoveRotation(Quaternion::Euler(0, 60, 0));
    // Both moves take effect during the next step, and x reaches 2 although FreezePositionX is
    // still set.
    rb->MovePosition(Vector3(2, 0.5f, 0));
    Steps(1);
    EXPECT_NEAR(Quaternion::Angle(rb->transform().rotation(), Quaternion::Euler(0, 60, 0)), 0, 0.01f);
    EXPECT_NEAR(rb->transform().position().x, 2, 1e-4f);
    // Unlocked again, the same blow spins it.
    rb->set_constraints(RigidbodyConstraints::None);
    rb->AddTorque(Vector3(0, 5, 0), ForceMode::VelocityChange);
    Steps(2);
    // At 5 rad/s two steps turn it about 11 degrees, so a limit of 5 leaves room for friction with
    // the ground.
    EXPECT_GT(Quaternion::Angle(rb->rotation(), Quaternion::Euler(0, 60, 0)), 5.0f);
}

TEST_F(Rigidbody_, TransformWritesTeleportAndKeepTheVelocity) {
    Rigidbody* rb = Crate(Vector3(0, 10, 0));
    GameObject* parent = GameObject::Create("Parent");
    Steps(5);
    const float vy = rb->velocity().y;
    rb->transform().set_position(Vector3(3, 20, 0));
    EXPECT_EQ(rb->transform().position(), Vector3(3, 20, 0));
    Steps(1);
    EXPECT_NEAR(rb->transform().position().x, 3, 1e-4f);
    // The fall goes on from the speed it had before the teleport: one more step of gravity is
    // added to vy, then one step of movement. A body restarted from rest would end up higher.
    EXPECT_NEAR(rb->transform().position().y, 20 + (vy - 9.81f * kDt) * kDt, 1e-3f);
    // Moving a parent moves the body with it.
    rb->transform().SetParent(&parent->transform());
    // The crate keeps its world pose when parented, so lifting the parent by 100 takes it to about
    // 120. A body that ignored its parent would stay near 20.
    parent->transform().set_position(Vector3(0, 100, 0));
    Steps(1);
    EXPECT_GT(rb->transform().position().y, 110);
    // Rigidbody::position teleports at once, transform included.
    rb->set_position(Vector3(-5, 1, 0));
    EXPECT_EQ(rb->transform().position(), Vector3(-5, 1, 0));
    EXPECT_EQ(rb->position(), Vector3(-5, 1, 0));
}

TEST_F(Rigidbody_, KinematicBodiesMoveOnlyWhenMovedAndPushOthers) {
    Ground(0);
    Rigidbody* pusher = Crate(Vector3(-2, 0.5f, 0), 1, "Pusher");
    pusher->set_isKinematic(true);
    Rigidbody* crate = Crate(Vector3(0, 0.5f, 0));
    Steps(20);
    EXPECT_EQ(pusher->transform().position(), Vector3(-2, 0.5f, 0));
    // Moves the pusher 0.05 m per step, 2.5 m in all, to x = 0.5. Its front face meets the crate
    // after 1 m and pushes it along from there.
    for (int i = 1; i <= 50; ++i) {
        pusher->MovePosition(Vector3(-2 + i * 0.05f, 0.5f, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.5f, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 0.9f); // pushed ahead
    pusher->AddForce(Vector3(1000, 0, 0));            // kinematic bodies ignore forces
    Steps(5);
    EXPECT_NEAR(pusher->transform().position().x, 0.5f, 1e-4f);
    // Made dynamic, it falls like any other (off the ground's edge here).
    pusher->set_isKinematic(false);
    // The ground reaches only to x = 20, so at x = 30 nothing interrupts the free fall. The
    // expected speed also requires that it starts with no vertical velocity left over.
    pusher->set_position(Vector3(30, 5, 0));
    Steps(10);
    EXPECT_NEAR(pusher->velocity().y, -9.81f * 10 * kDt, 1e-3f);
}

TEST_F(Rigidbody_, CentreOfMassComesFromTheCollidersUnlessSet) {
    GameObject* body = GameObject::Create("Body");
    body->AddComponent<BoxCollider>(); // 1 m³ at the origin
    GameObject* nose = GameObject::Create("Nose");
    nose->transform().SetParent(&body->transform());
    nose->transform().set_localPosition(Vector3(0, 0, 2));
    nose->AddComponent<BoxCollider>()->set_size(Vector3(1, 1, 3)); // 3 m³ at z = 2
    auto* rb = body->AddComponent<Rigidbody>();
    // The average weighted by volume is (1 · 0 + 3 · 2) / 4 = 1.5. It is right before any step,
    // and it counts the child's collider too.
    EXPECT_NEAR(rb->centerOfMass().z, 1.5f, 1e-4f);
    rb->set_centerOfMass(Vector3(0, -0.5f, 0.25f));
    EXPECT_EQ(rb->centerOfMass(), Vector3(0, -0.5f, 0.25f));
    EXPECT_EQ(rb->worldCenterOfMass(), Vector3(0, -0.5f, 0.25f));
    // Drops the value set by hand and goes back to the one computed from the colliders.
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->worldCenterOfMass().z, 1.5f, 1e-4f);
    // The body's object still sits where the transform says.
    Steps(1);
    // The centre of mass is 1.5 m ahead of the object's origin, and an offset that leaked into the
    // transform would show here as z.
    EXPECT_NEAR(body->transform().position().z, 0, 1e-4f);
}

TEST_F(Rigidbody_, SleepsWhenStillAndWakesOnForce) {
    Ground(0);
    Rigidbody* rb = Crate(Vector3(0, 0.5f, 0));
    // Four seconds at rest are enough for the crate to fall asleep.
    Steps(200);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce(Vector3(0, 400, 0));
    // The force wakes the body on the call itself, before any step. At 400 N on 1 kg it easily
    // beats gravity, so two steps lift it clear of its resting height.
    EXPECT_FALSE(rb->IsSleeping());
    Steps(2);
    EXPECT_GT(rb->transform().position().y, 0.5f);
}

} // namespace

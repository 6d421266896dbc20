#include "engine/physics/BoxCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>
#include <functional>

using namespace engine;

namespace {

// A body's pose reads keep their last answer while the body stays where it was: each way of
// moving it must still show in position() and rotation() right after.
class RigidbodyPose : public PhysicsTest {};

void ExpectPose(const Rigidbody& rb, const Vector3& position, const Quaternion& rotation) {
    EXPECT_LT(Vector3::Distance(rb.position(), position), 1e-4f);
    EXPECT_LT(Quaternion::Angle(rb.rotation(), rotation), 1e-2f);
}

TEST_F(RigidbodyPose, ReadsFollowEveryWayTheBodyMoves) {
    struct Case {
        const char* name;
        // Moves the body (already read once); returns the pose it should now have.
        std::function<void(Rigidbody&, Vector3&, Quaternion&)> move;
    };
    const Quaternion turned = Quaternion::AngleAxis(40, Vector3(0.3f, 1, 0.2f).normalized());
    const Case cases[] = {
        {"stepped while spinning",
         [](Rigidbody& rb, Vector3& p, Quaternion& q) {
             rb.set_angularVelocity(Vector3(0, 2, 0));
             Steps(1);
             p = rb.transform().position();
             q = rb.transform().rotation();
             EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), 2 * kDt * 57.29578f, 0.05f);
         }},
        {"position set",
         [](Rigidbody& rb, Vector3& p, Quaternion& q) {
             p = Vector3(3, 7, -2);
             q = Quaternion::identity;
             rb.set_position(p);
         }},
        {"rotation set",
         [&](Rigidbody& rb, Vector3& p, Quaternion& q) {
             p = rb.transform().position();
             q = turned;
             rb.set_rotation(q);
         }},
        {"moved by MoveRotation and a step",
         [&](Rigidbody& rb, Vector3& p, Quaternion& q) {
             rb.set_isKinematic(true);
             rb.MoveRotation(turned);
             Steps(1);
             p = rb.transform().position();
             q = turned;
         }},
        {"re-enabled elsewhere",
         [&](Rigidbody& rb, Vector3& p, Quaternion& q) {
             rb.gameObject().SetActive(false);
             p = Vector3(-5, 2, 9);
             q = turned;
             rb.transform().SetPositionAndRotation(p, q);
             rb.gameObject().SetActive(true);
             Steps(1);
             p = rb.transform().position();
             q = rb.transform().rotation();
             EXPECT_LT(Vector3::Distance(p, Vector3(-5, 2, 9)), 0.05f); // one step of fall
         }},
        {"centre of mass moved",
         [](Rigidbody& rb, Vector3& p, Quaternion& q) {
             p = rb.transform().position();
             q = rb.transform().rotation();
             rb.set_centerOfMass(Vector3(0.4f, -0.3f, 0.2f));
             rb.set_useGravity(false);
             rb.set_velocity(Vector3::zero);
             Steps(1); // the body's frame moves to the new centre, the object stays
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        Rigidbody* rb = Crate(Vector3(0, 10, 0));
        Steps(2);
        ExpectPose(*rb, rb->transform().position(), rb->transform().rotation()); // read: kept
        Vector3 p;
        Quaternion q;
        c.move(*rb, p, q);
        ExpectPose(*rb, p, q);
        EXPECT_LT(Vector3::Distance(rb->worldCenterOfMass(), p + q * rb->centerOfMass()), 1e-4f);
    }
}

// The principal axes follow the colliders: a long box turned on its body turns them too.
TEST_F(RigidbodyPose, InertiaAxesFollowATurnedCollider) {
    GameObject* go = GameObject::Create("Body");
    auto* rb = go->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    GameObject* bar = GameObject::Create("Bar");
    bar->transform().SetParent(&go->transform(), false);
    bar->AddComponent<BoxCollider>()->set_size(Vector3(4, 0.5f, 1));
    for (float yaw : {30.0f, 75.0f, -20.0f}) {
        SCOPED_TRACE(yaw);
        bar->transform().set_localRotation(Quaternion::AngleAxis(yaw, Vector3::up));
        Steps(1);
        // The smallest moment is about the bar's long axis.
        const Vector3 moments = rb->inertiaTensor();
        int least = 0;
        for (int i = 1; i < 3; ++i)
            if (moments[i] < moments[least]) least = i;
        Vector3 axis;
        axis[least] = 1;
        const Vector3 longAxis = rb->inertiaTensorRotation() * axis;
        EXPECT_NEAR(std::fabs(Vector3::Dot(longAxis, bar->transform().right())), 1, 1e-4f);
    }
}

} // namespace

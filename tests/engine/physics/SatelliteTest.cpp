// Colliders with objects of their own (static ones, and triggers that follow a body): where
// queries and contacts find them after each step, however their body moved or their shape
// was rebuilt in place.
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kTriggerLayer = 9;

// Turns its body a little every step, as a steering car does.
struct Steerer : Component {
    Rigidbody* body = nullptr;
    void FixedUpdate() override { body->MoveRotation(body->rotation() * Quaternion::Euler(0, 3, 0)); }
};

// Carries its kinematic body along x.
struct Carrier : Component {
    Rigidbody* body = nullptr;
    void FixedUpdate() override { body->MovePosition(body->position() + Vector3(0.15f, 0, 0.05f)); }
};

class Satellites_ : public PhysicsTest {
protected:
    // A trigger box of `size`, child of `parent` at `local` (or a top-level one at `local`).
    static BoxCollider* TriggerBox(const std::string& name, Transform* parent, const Vector3& local,
                                   const Vector3& size) {
        GameObject* go = GameObject::Create(name);
        go->set_layer(kTriggerLayer);
        if (parent) go->transform().SetParent(parent, false);
        go->transform().set_localPosition(local);
        auto* box = go->AddComponent<BoxCollider>();
        box->set_size(size);
        box->set_isTrigger(true);
        return box;
    }
    // The distance a ray finds to the collider it hits on `layer`, triggers included (-1: none).
    static float DistanceTo(const Collider* expected, const Vector3& from, const Vector3& direction,
                            int layer = kTriggerLayer) {
        RaycastHit hit;
        if (!Physics::Raycast(from, direction, hit, 50, 1 << layer, QueryTriggerInteraction::Collide)) return -1;
        return hit.collider == expected ? hit.distance : -1;
    }
};

TEST_F(Satellites_, ATriggerOnAMovingBodyIsWhereItsTransformIsAfterEveryStep) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> set; // how the body moves
    };
    const std::vector<Case> cases = {
        {"drifting and spinning about an offset centre of mass",
         [](Rigidbody& rb) {
             rb.set_centerOfMass(Vector3(0.5f, 0, -0.7f));
             rb.set_velocity(Vector3(4, 0, 1));
             rb.set_angularVelocity(Vector3(0, 2.5f, 0));
         }},
        {"steered by MoveRotation every step while it drives",
         [](Rigidbody& rb) {
             rb.set_velocity(Vector3(0, 0, 6));
             rb.gameObject().AddComponent<Steerer>()->body = &rb;
         }},
        {"kinematic, carried by MovePosition",
         [](Rigidbody& rb) {
             rb.set_isKinematic(true);
             rb.gameObject().AddComponent<Carrier>()->body = &rb;
         }},
    };
    std::vector<BoxCollider*> triggers;
    for (size_t i = 0; i < cases.size(); ++i) {
        Rigidbody* rb = Crate(Vector3(0, 5, 40.0f * static_cast<float>(i)), 2, cases[i].name);
        rb->set_useGravity(false);
        triggers.push_back(TriggerBox("Detector", &rb->transform(), Vector3(0, 0, 3), Vector3(2, 1, 1.5f)));
        cases[i].set(*rb);
    }
    for (int step = 1; step <= 30; ++step) {
        Steps(1);
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + ", step " + std::to_string(step));
            const Transform& t = triggers[i]->transform();
            // Rays at two faces of the box, from 10 m out along its own axes.
            EXPECT_NEAR(DistanceTo(triggers[i], t.position() + t.right() * 10, -t.right()), 9, 2e-3f);
            EXPECT_NEAR(DistanceTo(triggers[i], t.position() + t.forward() * 10, -t.forward()), 9.25f, 2e-3f);
        }
    }
}

TEST_F(Satellites_, ABoxRebuiltOrMovedInPlaceIsSeenAtItsNewExtentAfterTheSteps) {
    // Each case settles until its body sleeps (its boxes unchanged step after step), is edited,
    // steps again; then a ray down at x = `probeX` finds the collider's top at y = 2.5, and a
    // ray across where only the old extent was finds nothing.
    struct Case {
        const char* name;
        std::function<Collider*(float z)> make;
        std::function<void(Collider&)> edit;
        float probeX;
        Vector3 goneFrom, goneAlong; // (z added)
    };
    auto staticBox = [](const Vector3& size) {
        return [size](float z) -> Collider* { return TriggerBox("Static", nullptr, Vector3(0, 2, z), size); };
    };
    auto bodyBox = [](const Vector3& size) {
        return [size](float z) -> Collider* {
            Rigidbody* rb = Crate(Vector3(0, 2, z), 1, "Body");
            rb->set_useGravity(false);
            return TriggerBox("Detector", &rb->transform(), Vector3::zero, size);
        };
    };
    auto widen = [](Collider& c) { static_cast<BoxCollider&>(c).set_size(Vector3(4, 1, 1)); };
    auto shift = [](Collider& c) {
        Transform& t = c.attachedRigidbody() ? *c.transform().parent() : c.transform();
        t.set_position(t.position() + Vector3(3, 0, 0));
    };
    const Vector3 above(-5, 3.5f, 0), across(0, 10, 0);
    const std::vector<Case> cases = {
        {"a static box reshaped from tall to wide", staticBox(Vector3(1, 4, 1)), widen, 1.5f, above, Vector3::right},
        {"a static box moved by its transform", staticBox(Vector3(1, 1, 1)), shift, 3, across, Vector3::down},
        {"a resting body's trigger reshaped from tall to wide", bodyBox(Vector3(1, 4, 1)), widen, 1.5f, above,
         Vector3::right},
        {"a resting body carried off by a write to its transform", bodyBox(Vector3(1, 1, 1)), shift, 3, across,
         Vector3::down},
    };
    std::vector<Collider*> colliders;
    for (size_t i = 0; i < cases.size(); ++i) colliders.push_back(cases[i].make(20.0f * static_cast<float>(i)));
    Steps(150);
    for (Collider* c : colliders) {
        if (Rigidbody* rb = c->attachedRigidbody()) ASSERT_TRUE(rb->IsSleeping());
    }
    for (size_t i = 0; i < cases.size(); ++i) cases[i].edit(*colliders[i]);
    Steps(3);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Vector3 z(0, 0, 20.0f * static_cast<float>(i));
        EXPECT_NEAR(DistanceTo(colliders[i], Vector3(cases[i].probeX, 10, 0) + z, Vector3::down), 7.5f, 1e-4f);
        EXPECT_EQ(DistanceTo(colliders[i], cases[i].goneFrom + z, cases[i].goneAlong), -1);
    }
}

} // namespace

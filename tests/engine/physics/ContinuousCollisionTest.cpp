// A body given Bullet's continuous-collision threshold (and a convex shape, which Bullet sweeps)
// is swept against what lies ahead; one without (all the engine makes) moves by its velocity
// alone.
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class ContinuousCollision_ : public PhysicsTest {};

TEST_F(ContinuousCollision_, OnlyASweptBodyStopsAtAThinWallItWouldCrossInOneStep) {
    // A small body at 150 m/s, 3 m a step, towards a wall 5 cm thick; it starts 1.6 m (or one
    // step more) before the wall, so an unswept step carries it 1.4 m past.
    struct Case {
        const char* name;
        float threshold;  // m of motion per step above which the body is swept (0: never)
        int unsweptSteps; // steps before the threshold is set
        bool stopped;
    };
    const std::vector<Case> cases = {
        {"no threshold", 0, 0, false},
        {"a threshold", 0.1f, 0, true},
        {"a threshold set after a step without", 0.1f, 1, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const float x = 10.0f * static_cast<float>(i);
        GameObject* wall = GameObject::Create("Wall");
        wall->transform().set_position(Vector3(x, 0, 0));
        wall->AddComponent<BoxCollider>()->set_size(Vector3(4, 4, 0.05f));
        GameObject* go = GameObject::Create("Shot");
        go->transform().set_position(Vector3(x, 0, -1.6f - 3.0f * static_cast<float>(cases[i].unsweptSteps)));
        go->AddComponent<BoxCollider>()->set_size(Vector3(0.2f, 0.2f, 0.2f));
        auto* rb = go->AddComponent<Rigidbody>();
        rb->set_useGravity(false);
        rb->set_velocity(Vector3(0, 0, 150));
        Physics::SyncTransforms();
        btRigidBody& body = *detail::gPhysics->bodyIndex.at(rb)->body;
        btCollisionShape* compound = body.getCollisionShape();
        btSphereShape sphere(0.1f);
        body.setCollisionShape(&sphere);
        body.setCcdSweptSphereRadius(0.1f);
        Steps(cases[i].unsweptSteps);
        EXPECT_LT(go->transform().position().z, 0);
        body.setCcdMotionThreshold(cases[i].threshold);
        Steps(1);
        // Swept: it ends the step at the wall, its contact made before the solver (Bullet's
        // predictive contact) having taken the speed it could not keep; else it flies on.
        const float z = go->transform().position().z, speed = rb->velocity().z;
        if (cases[i].stopped) {
            EXPECT_NEAR(z, -0.125f, 1e-3f);
            EXPECT_NEAR(speed, 73.75f, 0.01f);
        } else {
            EXPECT_NEAR(z, 1.4f, 1e-3f);
            EXPECT_NEAR(speed, 150, 1e-3f);
        }
        body.setCollisionShape(compound);
        DestroyImmediate(go);
        DestroyImmediate(wall);
    }
}

} // namespace

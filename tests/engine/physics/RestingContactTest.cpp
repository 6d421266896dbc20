#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <algorithm>
#include <vector>

using namespace engine;

namespace {

class RestingContact : public PhysicsTest {};

// A car-sized hull sliding fast along a road of long triangles, pressed down far harder than
// gravity (as a car is held to the road after a crash), stays on the road: with a single contact
// point per step it rocked on it and sank through. Ridden at several speeds and presses.
TEST_F(RestingContact, AHullPressedOntoLongTrianglesAtSpeedStaysOnThem) {
    // Quads 20 m wide and 150 m long, as long as a track's longest straight pieces.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (int i = 0; i <= 40; ++i) {
        vertices.push_back({-10, 0, -3000.0f + 150.0f * static_cast<float>(i)});
        vertices.push_back({10, 0, -3000.0f + 150.0f * static_cast<float>(i)});
    }
    for (int i = 0; i < 40; ++i)
        triangles.insert(triangles.end(), {2 * i, 2 * i + 2, 2 * i + 1, 2 * i + 1, 2 * i + 2, 2 * i + 3});
    GameObject* road = GameObject::Create("Road");
    road->AddComponent<MeshCollider>()->SetMesh(vertices, triangles);

    struct Case {
        float speed;    // m/s along the road
        float pressInG; // extra downward force per kg, in g
    };
    const Case cases[] = {{0, 5.5f}, {10, 5.5f}, {35, 2}, {35, 5.5f}, {60, 5.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, " << c.pressInG << " g");
        GameObject* car = GameObject::Create("Car");
        car->transform().set_position(Vector3(0, 0.3f, -2990));
        auto* hull = car->AddComponent<MeshCollider>();
        hull->set_convex(true);
        // A low wedge: flat underside, 1.8 m wide, 4.5 m long.
        hull->SetMesh({{-0.9f, 0, -2.2f},
                       {0.9f, 0, -2.2f},
                       {-0.9f, 0, 2.3f},
                       {0.9f, 0, 2.3f},
                       {-0.8f, 0.9f, -1.8f},
                       {0.8f, 0.9f, -1.8f},
                       {-0.8f, 0.6f, 2.1f},
                       {0.8f, 0.6f, 2.1f}},
                      {});
        auto* body = car->AddComponent<Rigidbody>();
        body->set_mass(1100);
        Steps(10);
        body->set_velocity(Vector3(0, 0, c.speed));
        float lowest = car->transform().position().y;
        for (int i = 0; i < 150; ++i) {
            body->AddForce(Vector3::down * (c.pressInG * 9.81f * 1100));
            Steps(1);
            lowest = std::min(lowest, car->transform().position().y);
        }
        // It may sink into the road a little under the press, never through it (0.6 m and more).
        EXPECT_GT(lowest, -0.5f) << "the hull stays on the road";
        DestroyImmediate(car);
        Steps(1);
    }
}

} // namespace

/*
 * Checks how physics components and friction materials are read from JSON and how they behave once
 * stepped. The fixture registers the types and loaders and writes one material file to a temporary
 * resource root, which both the template test and the sliding test load by path. One test builds a
 * car from a template, clones it and compares both. The others work out combined friction
 * directly, then measure the same rules through sliding and bouncing bodies.
 */
#include "engine/core/ObjectTree.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/resources/Resources.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;

namespace {

// The process id in the directory name keeps test processes running at once from sharing or
// deleting each other's files.
class PhysicsTypes_ : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        RegisterPhysicsTypes();
        RegisterPhysicsLoaders();
        root_ = std::filesystem::temp_directory_path() / ("streetrace-physics-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "material");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the root is set. Its name is lower case while the tests ask for
        // "Material/Ice": the lookup has to bridge the case and supply the suffix.
        std::ofstream(root_ / "material" / "ice.physmat.json")
            << R"({"dynamicFriction": 0.05, "staticFriction": 0.1, "bounciness": 0.25, "frictionCombine": "Minimum"})";
        Resources::SetRoot(root_);
    }
    void TearDown() override {
        PhysicsTest::TearDown();
        Resources::SetRoot({});
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
};

TEST_F(PhysicsTypes_, TemplatesCarryBodiesCollidersAndWheelsWithTheirFields) {
    const auto tree = nlohmann::json::parse(R"({
        "name": "Car", "layer": 8,
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 1200, "angularDrag": 1, "constraints": 32}},
            {"type": "BoxCollider", "fields": {"size": [2, 1, 4], "center": [0, 0.5, 0], "material": "Material/Ice"}}
        ],
        "children": [
            {"name": "FrontLeft", "layer": 12, "position": [-0.8, 0, 1.3], "components": [
                {"type": "WheelCollider", "fields": {"radius": 0.3, "suspensionDistance": 0.2,
                    "suspensionSpring": {"spring": 30000, "damper": 3000, "targetPosition": 0.5},
                    "forwardFriction": {"extremumSlip": 0.5, "stiffness": 2}}}]},
            {"name": "Bound", "components": [{"type": "SphereCollider", "fields": {"radius": 2.5, "isTrigger": true}}]}
        ]})");
    GameObject* car = ObjectTree::Build(tree, nullptr, nullptr, "car.prefab.json");
    ASSERT_NE(car, nullptr);
    GameObject* copy = Instantiate(car);
    // Moved 10 m aside so that the two cars do not overlap when stepped.
    copy->transform().set_position(Vector3(10, 0, 0));
    for (GameObject* go : {car, copy}) {
        auto* rb = go->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->mass(), 1200);
        EXPECT_EQ(rb->angularDrag(), 1);
        // The template gives constraints as the plain number 32, which must arrive as this flag.
        EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotationY);
        auto* box = go->GetComponent<BoxCollider>();
        EXPECT_EQ(box->size(), Vector3(2, 1, 4));
        ASSERT_NE(box->material(), nullptr);
        EXPECT_FLOAT_EQ(box->material()->dynamicFriction, 0.05f);
        EXPECT_EQ(box->material()->frictionCombine, PhysicMaterialCombine::Minimum);
        auto* wheel = go->GetComponentInChildren<WheelCollider>();
        ASSERT_NE(wheel, nullptr);
        EXPECT_FLOAT_EQ(wheel->radius(), 0.3f);
        EXPECT_FLOAT_EQ(wheel->suspensionSpring().spring, 30000);
        EXPECT_FLOAT_EQ(wheel->forwardFriction().extremumSlip, 0.5f);
        EXPECT_FLOAT_EQ(wheel->forwardFriction().stiffness, 2);
        EXPECT_FLOAT_EQ(wheel->forwardFriction().extremumValue, 1); // absent: the default
        // For the copy this proves that its wheel found the copy's own body, not the original's.
        EXPECT_EQ(wheel->attachedRigidbody(), rb);
        auto* bound = go->GetComponentInChildren<SphereCollider>();
        EXPECT_TRUE(bound->isTrigger());
        EXPECT_FLOAT_EQ(bound->radius(), 2.5f);
    }
    // Both are live bodies: they fall.
    Steps(10);
    // Ten steps are 0.2 s, a free fall of about 0.2 m, so the 0.1 m limit leaves room for
    // integration error.
    EXPECT_LT(car->transform().position().y, -0.1f);
    EXPECT_LT(copy->transform().position().y, -0.1f);
}

TEST_F(PhysicsTypes_, MaterialsCombineAsTheirModesSay) {
    PhysicMaterial a, b;
    a.dynamicFriction = 0.2f;
    b.dynamicFriction = 0.8f;
    struct Case {
        PhysicMaterialCombine ma, mb;
        float expected;
    };
    // With 0.2 and 0.8: the average is 0.5, the minimum 0.2, the product 0.16 and the maximum 0.8.
    // The mode that beats Average sits on the first material in one row and on the second in
    // another, so the side must not matter.
    const Case cases[] = {
        {PhysicMaterialCombine::Average, PhysicMaterialCombine::Average, 0.5f},
        {PhysicMaterialCombine::Minimum, PhysicMaterialCombine::Average, 0.2f},
        {PhysicMaterialCombine::Average, PhysicMaterialCombine::Multiply, 0.16f},
        {PhysicMaterialCombine::Minimum, PhysicMaterialCombine::Maximum, 0.8f}, // the later mode wins
    };
    for (const Case& c : cases) {
        a.frictionCombine = c.ma;
        b.frictionCombine = c.mb;
        EXPECT_FLOAT_EQ(PhysicMaterial::CombineFriction(&a, &b), c.expected);
    }
    EXPECT_FLOAT_EQ(PhysicMaterial::CombineFriction(nullptr, nullptr), 0.6f);
    // An unknown mode name is an error, not a silent fall back to a default.
    EXPECT_THROW(PhysicMaterial::FromJson(nlohmann::json::parse(R"({"frictionCombine": "Sticky"})"), "bad"),
                 std::runtime_error);
}

TEST_F(PhysicsTypes_, FrictionAndBouncinessActOnContacts) {
    // Each run starts from an empty engine, and five steps let the crate settle before it is
    // pushed. Crate and ground share the material, so combining leaves its friction unchanged;
    // null tests the default.
    auto slide = [&](std::shared_ptr<PhysicMaterial> material, int steps) {
        Engine::Reset();
        GameObject* ground = Ground(0);
        ground->GetComponent<BoxCollider>()->set_material(material);
        Rigidbody* crate = Crate(Vector3(0, 0.5f, 0));
        crate->GetComponent<BoxCollider>()->set_material(material);
        Steps(5);
        crate->set_velocity(Vector3(4, 0, 0));
        Steps(steps);
        return crate->velocity().x;
    };
    auto ice = Resources::Load<PhysicMaterial>("Material/Ice");
    ASSERT_NE(ice, nullptr);
    // μ = 0.05 takes g·μ·t = 0.25 m/s off in half a second; the default 0.6 stops it in 0.7 s.
    EXPECT_NEAR(slide(ice, 25), 4 - 9.81f * 0.05f * 0.5f, 0.05f);
    EXPECT_NEAR(slide(nullptr, 25), 4 - 9.81f * 0.6f * 0.5f, 0.05f);
    // 50 steps are a full second, past the stopping time, so friction must hold the crate at rest
    // and not push it backwards.
    EXPECT_NEAR(slide(nullptr, 50), 0, 0.01f);

    auto bouncy = std::make_shared<PhysicMaterial>();
    bouncy->bounciness = 1;
    // Only the ball gets this material, so Maximum keeps its bounciness of 1 from being lowered by
    // the ground's value.
    bouncy->bounceCombine = PhysicMaterialCombine::Maximum;
    Engine::Reset();
    Ground(0);
    GameObject* ball = GameObject::Create("Ball");
    ball->transform().set_position(Vector3(0, 3, 0));
    ball->AddComponent<SphereCollider>()->set_material(bouncy);
    auto* rb = ball->AddComponent<Rigidbody>();
    float highest = 0;
    bool landed = false;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        // Height counts only after the velocity has turned upwards; otherwise the 3 m start would
        // pass the check without any bounce.
        if (rb->velocity().y > 0) landed = true;
        if (landed) highest = std::max(highest, ball->transform().position().y);
    }
    EXPECT_GT(highest, 2.5f); // back up near the 3 m it fell from
}

} // namespace

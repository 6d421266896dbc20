#include "tests/game/content/ContentFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/TextMesh.h"
#include "game/boot/GameTypes.h"
#include "game/data/CarConstDefine.h"
#include "game/frame/LayerManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace DevAroridi;
using engine::Bounds;
using engine::GameObject;
using engine::Vector3;

namespace {

const char* const kColliderTags[4] = {CarConstDefine::FrontLeftWheelCollider, CarConstDefine::FrontRightWheelCollider,
                                      CarConstDefine::RearLeftWheelCollider, CarConstDefine::RearRightWheelCollider};
const char* const kWheelMeshTags[4] = {CarConstDefine::FrontLeftWheelMesh, CarConstDefine::FrontRightWheelMesh,
                                       CarConstDefine::RearLeftWheelMesh, CarConstDefine::RearRightWheelMesh};

// Every object under `root` (itself included, inactive ones too) with the tag, in traversal order.
std::vector<GameObject*> Tagged(const GameObject& root, const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : root.SelfAndDescendants(true))
        if (go->CompareTag(tag)) out.push_back(go);
    return out;
}

std::vector<GameObject*> TaggedChildren(const GameObject& root, const std::string& tag) {
    std::vector<GameObject*> out;
    for (engine::Transform* child : root.transform().children())
        if (child->gameObject().CompareTag(tag)) out.push_back(&child->gameObject());
    return out;
}

// The materials of the renderers under `root`; empty slots are left out (ExpectDrawable reports them).
std::vector<std::shared_ptr<engine::Material>> Materials(const GameObject& root) {
    std::vector<std::shared_ptr<engine::Material>> out;
    for (auto* r : root.GetComponentsInChildren<engine::MeshRenderer>(true))
        for (const auto& m : r->sharedMaterials())
            if (m) out.push_back(m);
    return out;
}

bool HasMaterialNamed(const GameObject& root, const std::string& name) {
    for (const auto& m : Materials(root))
        if (m->name() == name) return true;
    return false;
}

// The box around every mesh drawn under `root` (inactive parts included), in the root's space;
// templates sit at the origin, so world and car-local agree.
Bounds DrawnBounds(const GameObject& root) {
    bool any = false;
    Vector3 lo, hi;
    for (auto* r : root.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->GetComponent<engine::MeshFilter>()) continue;
        const Bounds b = r->bounds();
        lo = any ? Vector3::Min(lo, b.min()) : b.min();
        hi = any ? Vector3::Max(hi, b.max()) : b.max();
        any = true;
    }
    Bounds out;
    out.center = (lo + hi) * 0.5f;
    out.extents = (hi - lo) * 0.5f;
    return out;
}

Bounds PointBounds(const std::vector<Vector3>& points) {
    Vector3 lo = points.front(), hi = points.front();
    for (const Vector3& p : points) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    Bounds out;
    out.center = (lo + hi) * 0.5f;
    out.extents = (hi - lo) * 0.5f;
    return out;
}

// Every mesh renderer under the object has a mesh with triangles and no empty material slot.
void ExpectDrawable(const GameObject& root) {
    const auto renderers = root.GetComponentsInChildren<engine::MeshRenderer>(true);
    EXPECT_FALSE(renderers.empty()) << root.name() << " draws nothing";
    for (auto* r : renderers) {
        SCOPED_TRACE(r->gameObject().name());
        EXPECT_FALSE(r->sharedMaterials().empty());
        for (const auto& m : r->sharedMaterials()) EXPECT_NE(m, nullptr);
        if (r->GetComponent<engine::TextMesh>()) continue;
        auto* filter = r->GetComponent<engine::MeshFilter>();
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(filter->sharedMesh(), nullptr);
        EXPECT_FALSE(filter->sharedMesh()->triangles().empty());
        EXPECT_EQ(filter->sharedMesh()->normals().size(), filter->sharedMesh()->vertices().size());
    }
}

// What every car model (race or traffic) must carry for the car code to assemble it.
void ExpectDrivableModel(const GameObject& car) {
    // Wheel colliders: direct children of the root (their local positions are taken as car-local).
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kColliderTags[i]);
        const auto found = TaggedChildren(car, kColliderTags[i]);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NE(found[0]->GetComponent<engine::WheelCollider>(), nullptr);
        EXPECT_EQ(found[0]->layer(), LayerManager::WheelLayer);
        EXPECT_EQ(Tagged(car, kColliderTags[i]).size(), 1u); // a later copy deeper down would win
    }
    for (const char* tag : kWheelMeshTags) {
        SCOPED_TRACE(tag);
        const auto found = Tagged(car, tag);
        ASSERT_EQ(found.size(), 1u);
        ExpectDrawable(*found[0]);
    }
    const auto groups = Tagged(car, CarConstDefine::BatchingGroup);
    ASSERT_FALSE(groups.empty());
    for (GameObject* g : groups) ExpectDrawable(*g);
    const auto shadows = TaggedChildren(car, CarConstDefine::CarAOShadow);
    ASSERT_EQ(shadows.size(), 1u);
    ExpectDrawable(*shadows[0]);

    // The main collider: the first collider that is neither a wheel nor a box.
    engine::Collider* first = nullptr;
    for (auto* c : car.GetComponentsInChildren<engine::Collider>(true))
        if (!dynamic_cast<engine::WheelCollider*>(c)) {
            first = c;
            break;
        }
    ASSERT_NE(first, nullptr) << "no body collider";
    EXPECT_EQ(dynamic_cast<engine::BoxCollider*>(first), nullptr) << "the first collider is a box";
    auto* hull = dynamic_cast<engine::MeshCollider*>(first);
    ASSERT_NE(hull, nullptr);
    EXPECT_TRUE(hull->convex()); // the car is a dynamic body
    EXPECT_GE(hull->vertices().size(), 8u);
    EXPECT_FALSE(hull->triangles().empty());

    for (GameObject* go : car.SelfAndDescendants(true)) {
        const bool wheel = go->GetComponent<engine::WheelCollider>() != nullptr;
        EXPECT_EQ(go->layer(), wheel ? LayerManager::WheelLayer : LayerManager::CarLayer) << go->name();
    }
}

// Local position of each tagged wheel collider (wheel order).
std::vector<Vector3> ColliderPositions(const GameObject& car) {
    std::vector<Vector3> out;
    for (const char* tag : kColliderTags) out.push_back(TaggedChildren(car, tag).at(0)->transform().localPosition());
    return out;
}

// Wheels 0/2 on the left, 1/3 on the right, 0/1 in front of 2/3, inside the body's footprint,
// and a body collider above the road plane.
void ExpectWheelsUnderTheBody(const GameObject& car, float wheelRadius) {
    const auto p = ColliderPositions(car);
    EXPECT_LT(p[0].x, 0);
    EXPECT_LT(p[2].x, 0);
    EXPECT_GT(p[1].x, 0);
    EXPECT_GT(p[3].x, 0);
    EXPECT_GT(std::min(p[0].z, p[1].z), std::max(p[2].z, p[3].z) + 4 * wheelRadius) << "front axle not ahead";
    auto* hull = car.GetComponent<engine::MeshCollider>();
    ASSERT_NE(hull, nullptr) << "no body collider on the root";
    ASSERT_FALSE(hull->vertices().empty());
    const Bounds body = PointBounds(hull->vertices());
    for (const Vector3& w : p) {
        EXPECT_LT(std::fabs(w.x), body.extents.x);
        EXPECT_LT(w.z, body.max().z);
        EXPECT_GT(w.z, body.min().z);
    }
    EXPECT_GT(body.min().y, 0.05f) << "the body would scrape the road";
    EXPECT_LT(body.min().y, wheelRadius);
}

} // namespace

class CarModelContentTest : public ContentTest {
protected:
    static void SetUpTestSuite() {
        static const bool registered = [] {
            engine::RegisterPhysicsTypes();
            engine::RegisterRenderTypes();
            engine::RegisterRenderLoaders();
            RegisterGameTypes();
            return true;
        }();
        (void)registered;
        ContentTest::SetUpTestSuite();
    }
    // The templates live in the world's asset scene: leave the world empty for what runs next
    // (and for the exit, where objects outliving the engine's own tables crash).
    static void TearDownTestSuite() { engine::Engine::Reset(); }

    // A template the car code loads; building it must not log a missing mesh, material,
    // component type or field.
    static GameObject* Load(const std::string& path) {
        engine::LogCapture log;
        GameObject* go = engine::Resources::LoadTemplate(path);
        EXPECT_NE(go, nullptr) << path << " is missing";
        for (const auto& e : log.Entries())
            if (e.level == engine::LogLevel::Warning || e.level == engine::LogLevel::Error)
                ADD_FAILURE() << path << ": " << e.message;
        return go;
    }

    static std::vector<std::string> BodyNames(const CarData& car) {
        std::vector<std::string> out;
        for (const auto& b : car.BodyPartsConfig) out.push_back(b.BodyModelName);
        return out;
    }
};

TEST_F(CarModelContentTest, EveryPartARecordNamesIsATemplate) {
    for (const CarItem& item : Configs().GetCarListConfig()) {
        SCOPED_TRACE(item.carConfigName);
        const CarData& car = Configs().GetCarConfig(item.carConfigName);
        ASSERT_FALSE(car.BodyPartsConfig.empty());
        for (const std::string& body : BodyNames(car)) Load("CarPrefab/Bodys/" + body);
        for (const auto& s : car.SpoilerPartsConfig) {
            Load("CarPrefab/Spoiler/" + s.SpoilerModelName);
            if (s.SpecialModelForUI) Load("CarPrefab/Spoiler/" + s.SpoilerModelName + "_UI");
        }
        for (const auto& h : car.HoodPartsConfig) Load("CarPrefab/Hood/" + h.HoodModelName);
    }
    for (const auto& [index, wheel] : Configs().GetWheelConfigs()) Load("CarPrefab/Wheels/" + wheel.WheelModelName);
    Load("CarPrefab/Wheels/wheelCircle");
    for (const NPCCarData& npc : Configs().GetNPCCarConfigs()) Load("CarPrefab/NPCCar/" + npc.NPCCarModelName);
}

TEST_F(CarModelContentTest, EveryBodyCarriesTheTaggedPartsAndMaterialsTheCarCodeLooksUp) {
    for (const CarItem& item : Configs().GetCarListConfig()) {
        for (const std::string& name : BodyNames(Configs().GetCarConfig(item.carConfigName))) {
            SCOPED_TRACE(name);
            GameObject* car = Load("CarPrefab/Bodys/" + name);
            ASSERT_NE(car, nullptr);
            ExpectDrivableModel(*car);

            const auto underLights = Tagged(*car, CarConstDefine::UnderLight);
            ASSERT_EQ(underLights.size(), 1u);
            ExpectDrawable(*underLights[0]);
            // The car code recolours it through the material colour.
            auto* glow = underLights[0]->GetComponentInChildren<engine::MeshRenderer>(true);
            ASSERT_NE(glow, nullptr);
            ASSERT_NE(glow->sharedMaterial(), nullptr);
            EXPECT_TRUE(glow->sharedMaterial()->HasProperty("_Color"));

            const auto plates = Tagged(*car, CarConstDefine::LicenseNumber);
            ASSERT_EQ(plates.size(), 1u);
            EXPECT_NE(plates[0]->GetComponent<engine::TextMesh>(), nullptr);
            EXPECT_NE(plates[0]->GetComponent<engine::MeshRenderer>(), nullptr);

            // Exactly "body": the paint goes to that material only.
            std::shared_ptr<engine::Material> body;
            for (const auto& m : Materials(*car))
                if (m->name() == "body") body = m;
            ASSERT_NE(body, nullptr) << "no material named body";
            for (const char* property : {"_Color", "_ReflectColor", "_Cube"}) EXPECT_TRUE(body->HasProperty(property));
            EXPECT_TRUE(HasMaterialNamed(*car, "window"));
            EXPECT_TRUE(HasMaterialNamed(*car, "carbon"));

            // Brake lights come as a pair or not at all; the flames need somewhere to sit.
            const auto on = Tagged(*car, "brakeOnLight"), off = Tagged(*car, "brakeOffLight");
            ASSERT_EQ(on.size(), off.size());
            for (GameObject* light : on) ExpectDrawable(*light);
            for (GameObject* light : off) ExpectDrawable(*light);
            EXPECT_FALSE(Tagged(*car, "AfterBurnerPoint").empty());
        }
    }
}

// The car code moves each wheel model to its collider's rest pose (suspensionDistance ×
// (1 − targetPosition) below it), raises the collider to the model + 0.05 and lets the car
// settle at the rest pose again: the resting wheel then has to meet the model's road plane.
TEST_F(CarModelContentTest, BodiesRestOnWheelsOfTheirRecordsRadiusAndTravel) {
    for (const CarItem& item : Configs().GetCarListConfig()) {
        const CarData& record = Configs().GetCarConfig(item.carConfigName);
        for (const std::string& name : BodyNames(record)) {
            SCOPED_TRACE(name);
            GameObject* car = Load("CarPrefab/Bodys/" + name);
            ASSERT_NE(car, nullptr);
            ExpectWheelsUnderTheBody(*car, record.WheelRadius);
            for (const char* tag : kColliderTags) {
                SCOPED_TRACE(tag);
                GameObject* go = TaggedChildren(*car, tag).at(0);
                auto* wheel = go->GetComponent<engine::WheelCollider>();
                ASSERT_NE(wheel, nullptr);
                EXPECT_FLOAT_EQ(wheel->radius(), record.WheelRadius);
                EXPECT_FLOAT_EQ(wheel->suspensionDistance(), record.SuspensionDistance);
                const float rest = wheel->suspensionDistance() * (1 - wheel->suspensionSpring().targetPosition);
                const float assembled = go->transform().localPosition().y - rest + 0.05f;
                EXPECT_NEAR(assembled - rest - record.WheelRadius, 0.0f, 0.02f) << "resting wheel off the road";
                EXPECT_EQ(go->transform().localRotation(), engine::Quaternion::identity);
            }
        }
    }
}

TEST_F(CarModelContentTest, WheelsAreOneMetreAcrossWithPaintableHubsAndUnpaintedTyres) {
    for (const auto& [index, config] : Configs().GetWheelConfigs()) {
        SCOPED_TRACE(config.WheelModelName);
        GameObject* wheel = Load("CarPrefab/Wheels/" + config.WheelModelName);
        ASSERT_NE(wheel, nullptr);
        ExpectDrawable(*wheel);
        const Bounds b = DrawnBounds(*wheel);
        EXPECT_NEAR(b.size().y, 1.0f, 0.005f);
        EXPECT_NEAR(b.size().z, 1.0f, 0.005f);
        EXPECT_NEAR(b.center.y, 0.0f, 0.005f);
        EXPECT_NEAR(b.center.z, 0.0f, 0.005f);
        // Real width on x: the car code scales only y and z by the diameter.
        EXPECT_GT(b.size().x, 0.1f);
        EXPECT_LT(b.size().x, 0.4f);
        int hubs = 0, plain = 0;
        for (const auto& m : Materials(*wheel)) (m->HasProperty("_Cube") ? hubs : plain)++;
        EXPECT_GT(hubs, 0) << "nothing takes the hub paint";
        EXPECT_GT(plain, 0) << "the hub paint would colour the tyre too";
    }
}

// Parts are authored where they sit on their car (the car code parents them keeping their
// local placement); the picture model of the tuning screen is centred instead.
TEST_F(CarModelContentTest, SpoilersSitOnTheTailAndHoodsOnTheNoseOfTheirCar) {
    for (const CarItem& item : Configs().GetCarListConfig()) {
        const CarData& record = Configs().GetCarConfig(item.carConfigName);
        GameObject* car = Load("CarPrefab/Bodys/" + record.BodyPartsConfig.at(0).BodyModelName);
        ASSERT_NE(car, nullptr);
        const Bounds body = DrawnBounds(*Tagged(*car, CarConstDefine::BatchingGroup).at(0));
        auto expectOnBody = [&](const std::string& path, bool rear) {
            SCOPED_TRACE(path);
            GameObject* part = Load(path);
            ASSERT_NE(part, nullptr);
            ExpectDrawable(*part);
            const Bounds b = DrawnBounds(*part);
            EXPECT_LT(std::fabs(b.center.x), 0.01f);
            EXPECT_LE(b.max().x, body.max().x + 0.05f);
            EXPECT_GT(b.min().y, record.WheelRadius) << "below the body";
            EXPECT_LE(b.min().y, body.max().y) << "floats above the body";
            EXPECT_LT(b.max().y, body.max().y + 0.6f);
            EXPECT_EQ(b.center.z < 0, rear) << (rear ? "not on the tail" : "not on the nose");
            EXPECT_GE(b.min().z, body.min().z - 0.2f);
            EXPECT_LE(b.max().z, body.max().z + 0.2f);
            for (const auto& m : Materials(*part)) {
                std::string lower = m->name();
                std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
                if (lower.find("body") != std::string::npos) {
                    EXPECT_EQ(m->name(), "body"); // else the car's paint would miss it
                }
            }
        };
        for (const auto& s : record.SpoilerPartsConfig) {
            expectOnBody("CarPrefab/Spoiler/" + s.SpoilerModelName, true);
            if (s.SpecialModelForUI) {
                GameObject* ui = Load("CarPrefab/Spoiler/" + s.SpoilerModelName + "_UI");
                ASSERT_NE(ui, nullptr);
                EXPECT_LT(DrawnBounds(*ui).center.magnitude(), 0.01f);
            }
        }
        for (const auto& h : record.HoodPartsConfig) expectOnBody("CarPrefab/Hood/" + h.HoodModelName, false);
    }
}

// Traffic cars keep their template's wheel models (nothing rebuilds them) and move the
// colliders to the models + 0.05 before settling at the rest pose.
TEST_F(CarModelContentTest, TrafficModelsCarryScaledWheelsAShadowAndAMainCollider) {
    for (const NPCCarData& npc : Configs().GetNPCCarConfigs()) {
        SCOPED_TRACE(npc.NPCCarModelName);
        GameObject* car = Load("CarPrefab/NPCCar/" + npc.NPCCarModelName);
        ASSERT_NE(car, nullptr);
        ExpectDrivableModel(*car);
        ExpectWheelsUnderTheBody(*car, npc.wheelRadius);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(kWheelMeshTags[i]);
            const engine::Transform& model = Tagged(*car, kWheelMeshTags[i]).at(0)->transform();
            const float d = 2 * npc.wheelRadius;
            EXPECT_EQ(model.localScale(), Vector3(i % 2 == 0 ? -1.0f : 1.0f, d, d)) << "left wheels mirrored";
            auto* wheel = TaggedChildren(*car, kColliderTags[i]).at(0)->GetComponent<engine::WheelCollider>();
            ASSERT_NE(wheel, nullptr);
            const float rest = npc.wheelSuspensionDistance * (1 - wheel->suspensionSpring().targetPosition);
            EXPECT_NEAR(model.localPosition().y + 0.05f - rest, npc.wheelRadius, 0.02f) << "resting wheel off the road";
        }
    }
}

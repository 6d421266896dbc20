/*
 * Tests the helper functions in Utility against small scenes and resource files built on the spot:
 * ground rays, render queues, LOD groups, render bounds, text width, wheel shaders and material
 * loading. The scene tests build objects through the fixture's Box and Drawn helpers, call one
 * helper and then read back components or materials. Ground tests start with the fixture's road at
 * height 0. Several cases pair active objects with inactive ones, because the helpers differ in
 * which of those they touch.
 */
#include "game/frame/LayerManager.h"
#include "game/frame/Utility.h"
#include "tests/engine/resources/ResourceFolder.h"
#include "tests/game/vehicle/CarTestGround.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"

#include <gtest/gtest.h>

using namespace DevAroridi;
using engine::GameObject;
using engine::Vector3;

namespace {

class UtilityGroundTest : public CarTestGround {
protected:
    // The size is the full extent, centred on position: a box at y = 1 with height 1 spans 0.5 to
    // 1.5, which the expected ray heights rely on.
    GameObject* Box(const char* name, int layer, const Vector3& position, const Vector3& size, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->set_layer(layer);
        go->transform().set_position(position);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->set_size(size);
        box->set_isTrigger(trigger);
        return go;
    }
    // Every call makes a fresh Material, so two drawn objects never share one and a change seen on
    // one of them can't have leaked from another.
    GameObject* Drawn(const char* name, const Vector3& position, const char* shader = "shader/ReflectDiffuseCar") {
        GameObject* go = GameObject::Create(name);
        go->transform().set_position(position);
        go->AddComponent<engine::MeshFilter>()->set_sharedMesh(engine::MeshPrimitives::Box());
        auto m = std::make_shared<engine::Material>(engine::Shader::Find(shader));
        go->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(m);
        return go;
    }
};

TEST_F(UtilityGroundTest, GroundRaysSeeTheRoadButNotCarsOrTriggers) {
    Box("Car", LayerManager::CarLayer, Vector3(50, 1, 50), Vector3(2, 1, 4));
    Box("Bounds", LayerManager::CarSphereBoundLayer, Vector3(50, 2, 50), Vector3(4, 1, 6));
    Box("Trigger", 0, Vector3(50, 3, 50), Vector3(4, 1, 6), true);
    Box("Ramp", LayerManager::RoadObstacle, Vector3(-50, 0.25f, 50), Vector3(4, 0.5f, 4));

    Vector3 normal;
    // The ray starts at y = 10.5 and meets the trigger, the bounds box and the car before the
    // road, so a result of 0 means all three were passed over.
    EXPECT_NEAR(Utility::FindCarGroundHeight(Vector3(50, 0.5f, 50), 10), 0, 1e-4); // through the car and trigger
    // The ramp's centre is at 0.25 and it is 0.5 high, so its top face, flat and facing up, is at
    // 0.5.
    EXPECT_NEAR(Utility::FindCarGroundHeightAndNormal(Vector3(-50, 0, 50), 10, normal), 0.5f, 1e-3);
    EXPECT_NEAR(normal.y, 1, 1e-4);
    // The ray starts maxHeight above the point: from inside the ramp it sees the road below.
    EXPECT_NEAR(Utility::FindCarGroundHeight(Vector3(-50, 0.3f, 50), 0), 0, 1e-4);

    float height = -1;
    // With the car mask the ray stops on the car's top, 1 + 0.5 = 1.5. The bounds box above it
    // reaches 2.5, so this also shows that its layer is not in that mask.
    EXPECT_TRUE(Utility::FindGroundHeight(Vector3(50, 0, 50), 10, LayerManager::CarLayerMask, height));
    EXPECT_NEAR(height, 1.5f, 1e-3);
    EXPECT_FALSE(Utility::FindGroundHeight(Vector3(50, 0, 50), 10, LayerManager::UILayerMask, height));
    // The height still held 1.5 from the hit above, so 0 proves that a miss overwrites the output
    // instead of leaving it alone.
    EXPECT_EQ(height, 0);
}

TEST_F(UtilityGroundTest, OverEmptySpaceTheCarGroundIsThePointsOwnHeight) {
    // The road has to be gone before the rays are cast in this same test, hence the immediate form
    // of destroy.
    engine::DestroyImmediate(road_);
    // Starts as something other than up, so the check below fails if a miss leaves the normal
    // unwritten.
    Vector3 normal(1, 2, 3);
    EXPECT_FLOAT_EQ(Utility::FindCarGroundHeight(Vector3(3, 7.5f, 4), 100), 7.5f);
    EXPECT_FLOAT_EQ(Utility::FindCarGroundHeightAndNormal(Vector3(3, -2, 4), 100, normal), -2);
    EXPECT_EQ(normal, Vector3::up);
}

TEST_F(UtilityGroundTest, RenderQueueGoesOnTheActiveRenderersOwnMaterials) {
    GameObject* root = Drawn("Root", Vector3::zero);
    GameObject* child = Drawn("Child", Vector3::zero);
    child->transform().SetParent(&root->transform());
    GameObject* off = Drawn("Off", Vector3::zero);
    off->transform().SetParent(&root->transform());
    off->SetActive(false);
    // Taken before the call, since afterwards the renderer hands back its own copy and the
    // original could no longer be reached through it.
    auto shared = root->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    Utility::SetGameObjectRenderQueue(root, 1800);
    EXPECT_EQ(root->GetComponent<engine::MeshRenderer>()->sharedMaterial()->renderQueue(), 1800);
    EXPECT_EQ(child->GetComponent<engine::MeshRenderer>()->sharedMaterial()->renderQueue(), 1800);
    EXPECT_EQ(shared->renderQueue(), 2000); // the renderer's own copy took it
    EXPECT_EQ(off->GetComponent<engine::MeshRenderer>()->sharedMaterial()->renderQueue(), 2000);
}

TEST_F(UtilityGroundTest, EachRendererGetsOneLevelOfDetailThatHidesIt) {
    GameObject* root = Drawn("Root", Vector3::zero);
    GameObject* off = Drawn("Off", Vector3::zero);
    off->transform().SetParent(&root->transform());
    off->SetActive(false);
    // Unlike the render queue and bounds helpers, this one reaches inactive children: both root
    // and the switched-off child get a group. Only an inactive object passed in directly is
    // skipped, as checked at the end.
    Utility::AddLodToGameObject(root, 0.05f);
    for (GameObject* go : {root, off}) {
        auto* group = go->GetComponent<engine::LODGroup>();
        // ASSERT rather than EXPECT, because the following lines dereference the group and index
        // its first level.
        ASSERT_NE(group, nullptr) << go->name();
        ASSERT_EQ(group->lodCount(), 1);
        EXPECT_FLOAT_EQ(group->GetLODs()[0].screenRelativeTransitionHeight, 0.05f);
        ASSERT_EQ(group->GetLODs()[0].renderers.size(), 1u);
        EXPECT_EQ(group->GetLODs()[0].renderers[0].Get(), go->GetComponent<engine::MeshRenderer>());
    }
    GameObject* inactive = Drawn("Inactive", Vector3::zero);
    inactive->SetActive(false);
    Utility::AddLodToGameObject(inactive, 0.05f);
    EXPECT_EQ(inactive->GetComponent<engine::LODGroup>(), nullptr);
}

TEST_F(UtilityGroundTest, RenderBoundsEncloseEveryActiveRenderer) {
    GameObject* root = Drawn("Root", Vector3(0, 0, 0));
    GameObject* far = Drawn("Far", Vector3(10, 0, 0));
    far->transform().SetParent(&root->transform());
    GameObject* off = Drawn("Off", Vector3(-50, 0, 0));
    off->transform().SetParent(&root->transform());
    off->SetActive(false);
    const engine::Bounds b = Utility::GetGameobjectRenderBounds(root);
    // The box mesh reaches 0.5 each way, so root and the one at x = 10 span -0.5 to 10.5. Had the
    // inactive one counted, the minimum x would be -50.5.
    EXPECT_EQ(b.min(), Vector3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(b.max(), Vector3(10.5f, 0.5f, 0.5f));
    EXPECT_EQ(Utility::GetGameobjectRenderBounds(GameObject::Create("Empty")), engine::Bounds());
}

TEST_F(UtilityGroundTest, TextWidthIsTheSumOfTheFontAdvances) {
    auto* text = GameObject::Create("Plate")->AddComponent<engine::TextMesh>();
    text->set_text("AB 12");
    text->set_fontSize(30);
    text->set_characterSize(0.5f);
    float advances = 0;
    for (char32_t ch : std::u32string(U"AB 12")) {
        engine::CharacterInfo info;
        // The size and style must match the text's own, as advances depend on them; the space
        // counts too.
        text->font()->GetCharacterInfo(ch, 30, engine::FontStyle::Normal, info);
        advances += info.advance;
    }
    ASSERT_GT(advances, 0);
    // Width is the advance sum times characterSize times 0.1: advances totalling 80 would give 80
    // * 0.5 * 0.1 = 4.
    EXPECT_FLOAT_EQ(Utility::GetTextMeshWidth(*text), advances * 0.5f * 0.1f);
    EXPECT_FLOAT_EQ(Utility::GetTextMeshWidth(*text), text->width());
    text->set_text("");
    EXPECT_EQ(Utility::GetTextMeshWidth(*text), 0);
}

TEST_F(UtilityGroundTest, HidingTheWheelOuterKeepsOnlyTheHubDrawn) {
    GameObject* wheel = Drawn("Wheel", Vector3::zero);
    auto* renderer = wheel->GetComponent<engine::MeshRenderer>();
    auto tyre = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    auto hub = std::make_shared<engine::Material>(engine::Shader::Find("shader/ReflectDiffuseCar"));
    renderer->set_sharedMaterials({tyre, hub});
    Utility::HideWheelOuter(wheel);
    // Read back through the renderer, because the shader is swapped on a material other than tyre,
    // which other wheels could be using.
    EXPECT_EQ(renderer->sharedMaterials()[0]->shader(), engine::Shader::Find("shader/NoColor"));
    EXPECT_EQ(renderer->sharedMaterials()[1]->shader(), hub->shader());
    EXPECT_EQ(tyre->shader(), engine::Shader::Find("Standard")); // the shared material stays
}

TEST_F(UtilityGroundTest, MaterialsLoadFromTheMaterialFolder) {
    ResourceFolder folder;
    folder.Write("material/Skid.mat.json", R"({"shader": "Unlit/Transparent"})");
    folder.Write("material/grip.physmat.json", R"({"dynamicFriction": 0.2})");
    engine::Resources::SetRoot(folder.root());
    auto skid = Utility::LoadMaterial("Skid");
    ASSERT_NE(skid, nullptr);
    EXPECT_EQ(skid->name(), "Skid");
    EXPECT_EQ(Utility::LoadMaterial("Skid"), skid); // through the resource cache
    // The file is written as grip in lower case, so finding it as Grip shows that the lookup
    // tolerates the difference.
    auto grip = Utility::LoadPhysicMaterial("Grip");
    ASSERT_NE(grip, nullptr);
    EXPECT_FLOAT_EQ(grip->dynamicFriction, 0.2f);
    // Grip exists only as a physmat file and Skid only as a mat file, so each loader must give
    // null for the other's name.
    EXPECT_EQ(Utility::LoadMaterial("Grip"), nullptr); // another kind
    EXPECT_EQ(Utility::LoadMaterial("Nothing/Here"), nullptr);
    EXPECT_EQ(Utility::LoadPhysicMaterial("Skid"), nullptr);
}

} // namespace

/*
 * Checks how a car's look is put together: paint and its limits, own copies of shared materials,
 * the licence plate, wheels and colliders found under the car, tune parts, decal colliders and
 * batching. Most cases start from a bare BaseCar or plain object and hang just the children they
 * need under it, so the expected result can be worked out by hand. The last three go through
 * CreateShowCar with the first stock record and so depend on the content it loads. The player held
 * by GameDataManager is shared between tests, so the case that fills it also empties it.
 */
#include "game/data/CarConstDefine.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/Utility.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarBatchingTool.h"
#include "game/vehicle/CarUtility.h"
#include "tests/game/vehicle/CarTestGround.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"

#include <gtest/gtest.h>

using namespace DevAroridi;
using engine::Color;
using engine::GameObject;
using engine::Material;

namespace {

// The shader decides which properties the material has. The default one carries the _Color and
// _ReflectColor that the paint calls write; tests pass another shader for a part that is not car
// paint, such as a tyre.
std::shared_ptr<Material> NewMaterial(const std::string& name, const char* shader = "shader/ReflectDiffuseCar") {
    auto m = std::make_shared<Material>(engine::Shader::Find(shader));
    m->set_name(name);
    return m;
}

// The lookups under test start at the car and go by tag, so a child has to have both its tag and
// its parent before they run.
GameObject* Child(GameObject* parent, const std::string& name, const std::string& tag = "Untagged") {
    GameObject* go = GameObject::Create(name);
    go->set_tag(tag);
    go->transform().SetParent(&parent->transform(), false);
    return go;
}

// The list is moved into the renderer, but the materials are shared pointers: a test keeps its own
// and can later compare each slot by identity to see whether it was replaced.
engine::MeshRenderer* Drawn(GameObject* go, std::vector<std::shared_ptr<Material>> materials) {
    go->AddComponent<engine::MeshFilter>()->set_sharedMesh(engine::MeshPrimitives::Box());
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->set_sharedMaterials(std::move(materials));
    return r;
}

// The tolerance is far below one 8-bit step (1/255 is about 0.0039), so a channel that is off by a
// single unit fails.
void ExpectColor(const Color& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-5);
    EXPECT_NEAR(c.g, g, 1e-5);
    EXPECT_NEAR(c.b, b, 1e-5);
    EXPECT_NEAR(c.a, a, 1e-5);
}

// Past the limit all three channels are scaled by (300 − metallic) / brightest, which keeps the
// hue. For 200, 100, 0 with metallic 150 the sum is 350, so the factor is 150 / 200 and the result
// is 150, 75, 0.
TEST(CarPaint, TheBrightestChannelPlusMetallicIsHeldTo300) {
    struct Case {
        uint8_t r, g, b, metallic;
        float er, eg, eb;
    };
    // Metallic is a byte and can't pass 255, so black stays below the limit and the division by a
    // brightest channel of zero is not reached.
    const Case cases[] = {
        {255, 255, 255, 200, 100, 100, 100}, // 455 > 300: × 100/255
        {40, 40, 40, 255, 40, 40, 40},       // 295: unchanged
        {200, 100, 0, 150, 150, 75, 0},      // × 150/200
        {0, 0, 0, 255, 0, 0, 0},
        {250, 200, 30, 50, 250, 200, 30}, // exactly 300: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b) << " m" << int(c.metallic));
        ExpectColor(CarUtility::GetCarColor(c.r, c.g, c.b, c.metallic), c.er / 255, c.eg / 255, c.eb / 255, 1);
    }
    auto m = NewMaterial("body");
    // The fourth value of the paint is its alpha and the fifth its metallic. The 10 is ignored, as
    // both colours come out with alpha 1, and the metallic 200 becomes a grey reflection of 200 /
    // 255.
    CarUtility::SetMaterialPaint(m.get(), CarPaint{255, 255, 255, 10, 200});
    ExpectColor(m->GetColor("_Color"), 100.0f / 255, 100.0f / 255, 100.0f / 255, 1);
    ExpectColor(m->GetColor("_ReflectColor"), 200.0f / 255, 200.0f / 255, 200.0f / 255, 1);
}

TEST(CarPaint, DefaultsAndCopies) {
    EXPECT_EQ(CarUtility::GetDefaultWheelPaint(), (CarPaint{50, 50, 50, 255, 180}));
    EXPECT_EQ(CarUtility::GetDefaulUnderLightPaint(), (CarPaint{0, 255, 0, 255, 0}));
    // A copy takes the colour and metallic over but sets alpha to 255, whatever the source held.
    EXPECT_EQ(CarUtility::CopyCarPaint(CarPaint{1, 2, 3, 4, 5}), (CarPaint{1, 2, 3, 255, 5}));
    ExpectColor(CarUtility::GetUnderLightColor(std::nullopt), 0, 1, 0, 1);
    // Here the alpha does come from the record: 102 / 255 is 0.4, just as 51 / 255 gives the 0.2
    // of blue. Without a paint the default green is used.
    ExpectColor(CarUtility::GetUnderLightColor(CarPaint{255, 0, 51, 102, 0}), 1, 0, 0.2f, 0.4f);
    const std::pair<const char*, bool> decal[] = {
        {"Body", true}, {"car_window_front", true}, {"CarbonHood", true}, {"tyre", false}, {"", false}};
    for (auto [name, paintable] : decal)
        EXPECT_EQ(CarUtility::CanMaterialPaintDecal(NewMaterial(name).get()), paintable) << name;
    EXPECT_FALSE(CarUtility::CanMaterialPaintDecal(nullptr));
}

class CarAppearanceTest : public CarTestGround {
protected:
    // No record or model is loaded, so the searches have only the children a test adds to work on.
    BaseCar* PlainCar() {
        GameObject* go = GameObject::Create("Car");
        return go->AddComponent<BaseCar>();
    }
};

TEST_F(CarAppearanceTest, TheCarGetsItsOwnCopyOfTheLastBodyMaterialFound) {
    BaseCar* car = PlainCar();
    auto first = NewMaterial("body");
    auto last = NewMaterial("Body");
    auto other = NewMaterial("window");
    // The source material sits in the second slot of B and in both slots of C, while A holds
    // another match that comes earlier. That tells apart which match is chosen, which renderers
    // are changed and how many slots in each.
    auto* a = Drawn(Child(&car->gameObject(), "A"), {first});
    auto* b = Drawn(Child(&car->gameObject(), "B"), {other, last});
    GameObject* hidden = Child(&car->gameObject(), "C");
    auto* c = Drawn(hidden, {last, last});
    hidden->SetActive(false); // inactive renderers count too

    std::shared_ptr<Material> copy = CarUtility::InitNewBodyColor(car);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, last);
    EXPECT_EQ(copy->name(), "Body");
    EXPECT_EQ(a->sharedMaterials()[0], first); // a renderer without the source keeps its material
    EXPECT_EQ(b->sharedMaterials()[1], copy);
    EXPECT_EQ(c->sharedMaterials()[0], copy); // one slot per renderer
    EXPECT_EQ(c->sharedMaterials()[1], last);

    // InitNewBodyColor hands the copy back, and SetCarMaterial paints whatever BodyMaterial points
    // to, so the copy has to be stored first. The paint is over the limit, 200 + 150 = 350, and is
    // scaled by 150 / 200.
    car->BodyMaterial = copy;
    CarUtility::SetCarMaterial(CarPaint{200, 100, 0, 255, 150}, car);
    ExpectColor(copy->GetColor("_Color"), 150.0f / 255, 75.0f / 255, 0, 1);
    CarUtility::SetCarMaterial(std::nullopt, car); // no paint in the record: left as it is
    ExpectColor(copy->GetColor("_Color"), 150.0f / 255, 75.0f / 255, 0, 1);
}

TEST_F(CarAppearanceTest, AModelWithoutBodyMaterialIsReportedAndKeepsItsLook) {
    BaseCar* car = PlainCar();
    auto window = NewMaterial("window");
    Drawn(Child(&car->gameObject(), "A"), {window});
    // The capture has to exist before the call, or the error would be logged without being seen
    // here.
    engine::LogCapture log;
    EXPECT_EQ(CarUtility::InitNewBodyColor(car), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "can not find body material"));
    car->BodyMaterial = nullptr;
    CarUtility::SetCarMaterial(CarPaint{1, 2, 3, 255, 4}, car); // nothing to paint, nothing breaks
}

TEST_F(CarAppearanceTest, WheelHubsArePaintedAndAllWheelsShareWheelZerosMaterials) {
    BaseCar* car = PlainCar();
    for (int i = 0; i < 4; ++i) {
        GameObject* wheel = Child(&car->gameObject(), "Wheel");
        Drawn(wheel, {NewMaterial("tyre", "Standard"), NewMaterial("hub")});
        car->carWheelMeshs[i] = wheel;
    }
    // Only wheel 0 is painted. Without a paint it gets the default 50, 50, 50 with metallic 180,
    // and 230 is under the limit, so the 50 arrives unchanged.
    CarUtility::SetWheelHubPaint(std::nullopt, car->carWheelMeshs[0].Get());
    auto* r0 = car->carWheelMeshs[0]->GetComponent<engine::MeshRenderer>();
    ExpectColor(r0->sharedMaterials()[1]->GetColor("_Color"), 50.0f / 255, 50.0f / 255, 50.0f / 255, 1);
    EXPECT_FALSE(r0->sharedMaterials()[0]->HasProperty("_ReflectColor")); // the tyre has no "_Cube"
    // This comes after painting because the other wheels take over what wheel 0 has. Each wheel
    // began with materials of its own, and comparing the lists compares pointers, so equality
    // means the very same materials and not just the same colours.
    CarUtility::SetAllWheelsOnMaterial(car);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(car->carWheelMeshs[i]->GetComponent<engine::MeshRenderer>()->sharedMaterials(),
                  r0->sharedMaterials());
}

TEST_F(CarAppearanceTest, TheUnderLightGetsItsOwnMaterialAndKeepsItsAlpha) {
    BaseCar* car = PlainCar();
    EXPECT_EQ(CarUtility::InitUnderLightMaterial(car), nullptr); // a model without one
    // The tag is on the parent and the renderers are on its children, so the setup has to look
    // below the tagged object. Both children start with one shared material and must end with one
    // shared copy.
    GameObject* light = Child(&car->gameObject(), "Light", CarConstDefine::UnderLight);
    auto shared = NewMaterial("glow", "Unlit/Color");
    shared->set_color(Color(1, 1, 1, 0.5f));
    auto* r1 = Drawn(Child(light, "A"), {shared});
    auto* r2 = Drawn(Child(light, "B"), {shared});
    car->UnderLightMaterial = CarUtility::InitUnderLightMaterial(car);
    ASSERT_TRUE(car->UnderLightMaterial);
    EXPECT_EQ(car->UnderLightGameObject.Get(), light);
    EXPECT_EQ(r1->sharedMaterial(), car->UnderLightMaterial);
    EXPECT_EQ(r2->sharedMaterial(), car->UnderLightMaterial);
    // The 10 in the paint's alpha place is dropped: only red, green and blue are written, and the
    // 0.5 of the model's material stays.
    CarUtility::SetCarUnderLightColor(CarPaint{255, 0, 0, 10, 0}, car);
    ExpectColor(car->UnderLightMaterial->color(), 1, 0, 0, 0.5f);
    ExpectColor(shared->color(), 1, 1, 1, 0.5f); // the model's material is untouched
}

TEST_F(CarAppearanceTest, TheLicencePlateShrinksLongNamesOnceAndForAll) {
    BaseCar* car = PlainCar();
    GameObject* plate = Child(&car->gameObject(), "Plate", CarConstDefine::LicenseNumber);
    // This is the full size that each later expectation is measured from. A shrunk plate has this
    // scale times 28.5 / width, so a text 57 wide would give 0.01.
    plate->transform().set_localScale(engine::Vector3(0.02f, 0.02f, 0.02f));
    auto* text = plate->AddComponent<engine::TextMesh>();
    text->set_fontSize(40);
    car->mCarBaseData.playerName = "AVERYLONGPLAYERNAME";
    CarUtility::ShowCarLicense(car);
    const float width = Utility::GetTextMeshWidth(*text);
    // The shrinking can only be seen if the name is really too wide, so the test stops here when
    // the font makes it fit.
    ASSERT_GT(width, 28.5f);
    EXPECT_EQ(text->text(), "AVERYLONGPLAYERNAME");
    EXPECT_NEAR(plate->transform().localScale().x, 0.02f * 28.5f / width, 1e-7);
    // The factor has to be applied to the full size. Applied to the size already shrunk, it would
    // make the plate smaller with each call.
    CarUtility::ShowCarLicense(car); // the garage writes it again: same size
    EXPECT_NEAR(plate->transform().localScale().x, 0.02f * 28.5f / width, 1e-7);
    car->mCarBaseData.playerName = "";
    CarUtility::ShowCarLicense(car);
    EXPECT_EQ(text->text(), LocalizeManager::Instance().Translate("initCarName"));
    // The width of the translated default name depends on the language table. If it fits, the
    // plate has to be back at full size although the long name had shrunk it before.
    if (Utility::GetTextMeshWidth(*text) <= 28.5f) {
        EXPECT_FLOAT_EQ(plate->transform().localScale().x, 0.02f);
    }
}

TEST_F(CarAppearanceTest, WheelsAreFoundByTagAndMissingCollidersAreMade) {
    // The four wheels cover four situations: front left is tagged twice, front right is tagged but
    // has no collider, rear left has only a model, and rear right has nothing at all.
    GameObject* car = GameObject::Create("Car");
    GameObject* first = Child(car, "FL1", CarConstDefine::FrontLeftWheelCollider);
    first->AddComponent<engine::WheelCollider>();
    GameObject* later = Child(car, "FL2", CarConstDefine::FrontLeftWheelCollider);
    auto* laterWheel = later->AddComponent<engine::WheelCollider>();
    GameObject* bare = Child(car, "FR", CarConstDefine::FrontRightWheelCollider); // tagged, no collider
    GameObject* rearModel = Child(car, "RLMesh", CarConstDefine::RearLeftWheelMesh);
    rearModel->transform().set_localPosition(engine::Vector3(-0.7f, 0.3f, -1.2f));
    std::vector<engine::Ref<engine::WheelCollider>> colliders;
    std::vector<engine::Ref<GameObject>> meshes;
    CarUtility::FindCarWheels(car, colliders, meshes);
    // The order is front left, front right, rear left, rear right. All four colliders exist
    // afterwards, whereas a missing model is left empty.
    ASSERT_EQ(colliders.size(), 4u);
    EXPECT_EQ(colliders[0].Get(), laterWheel); // a later tag replaces an earlier one
    EXPECT_EQ(colliders[1].Get(), bare->GetComponent<engine::WheelCollider>());
    EXPECT_EQ(meshes[2].Get(), rearModel);
    EXPECT_FALSE(meshes[0]);
    ASSERT_TRUE(colliders[2]);
    ASSERT_TRUE(colliders[3]);
    EXPECT_EQ(colliders[2]->gameObject().name(), "RearLeftWheelCollider");
    EXPECT_EQ(colliders[3]->gameObject().name(), "RearRightWheelCollider");
    // A collider made for a wheel without a tagged object goes directly under the car, so the
    // model's local position can be taken over as it is.
    EXPECT_EQ(colliders[2]->transform().parent(), &car->transform());
    EXPECT_EQ(colliders[2]->transform().localPosition(), engine::Vector3(-0.7f, 0.3f, -1.2f)); // at its model
}

TEST_F(CarAppearanceTest, TheBodyColliderIsTheFirstThatIsNeitherWheelNorBox) {
    BaseCar* car = PlainCar();
    // The box and the wheel come before the hull so that taking simply the first collider would
    // fail, and a second capsule follows so that taking the last one would fail too.
    Child(&car->gameObject(), "Bounds")->AddComponent<engine::BoxCollider>();
    Child(&car->gameObject(), "Wheel")->AddComponent<engine::WheelCollider>();
    GameObject* hull = Child(&car->gameObject(), "Hull");
    auto* capsule = hull->AddComponent<engine::CapsuleCollider>();
    hull->SetActive(false); // inactive ones count
    Child(&car->gameObject(), "Second")->AddComponent<engine::CapsuleCollider>();
    EXPECT_EQ(CarUtility::FindCarMainCollider(car), capsule);
    // The collider is on a child, so the car is found by going up through its parents. No
    // collider, or one with no car above it, gives null.
    EXPECT_EQ(CarUtility::FindCarFromCollider(capsule), car);
    EXPECT_EQ(CarUtility::FindCarFromCollider(nullptr), nullptr);
    GameObject* loose = GameObject::Create("Loose");
    EXPECT_EQ(CarUtility::FindCarFromCollider(loose->AddComponent<engine::BoxCollider>()), nullptr);
}

TEST_F(CarAppearanceTest, PartLabelsAndTheSharedDefaultRecord) {
    BaseCar* car = PlainCar();
    // The stock wheel is set by hand so that index 2 means stock for this car, whatever its model
    // would say.
    car->CarConfig.StockWheel = 2;
    const std::string stock = LocalizeManager::Instance().Translate("stock", true);
    const auto& custom = ConfigFileManager::Instance().GetCustomWheelsList();
    ASSERT_GE(custom.size(), 3u);
    EXPECT_EQ(CarUtility::GetTunePartName(2, TuneType::Wheel, car), stock);
    // A custom wheel is lettered by its place in the list, not by its own number: the third entry
    // gives C. A number in neither place gives an empty label.
    EXPECT_EQ(CarUtility::GetTunePartName(static_cast<uint8_t>(custom[2]), TuneType::Wheel, car), "C");
    EXPECT_EQ(CarUtility::GetTunePartName(250, TuneType::Wheel, car), "");
    EXPECT_EQ(CarUtility::GetTunePartName(0, TuneType::Hood, car), stock);
    // Hoods and spoilers have no such list. 0 is stock and the letters start at 1, so 3 gives C.
    EXPECT_EQ(CarUtility::GetTunePartName(3, TuneType::Spoiler, car), "C");

    // The result is a reference to one record shared by all callers. The next call rewrites its
    // car index, wheel and paint, so a caller that needs the values for longer has to copy them.
    CarBaseData& a = CarUtility::GetDefaultCarBaseData(1);
    const CarData& model = CarUtility::GetCarConfigByCarIndex(1);
    EXPECT_EQ(a.carIndex, 1);
    EXPECT_EQ(a.usedWheel, model.StockWheel);
    EXPECT_EQ(a.carPaint, model.StockCarPaint);
    a.usedHood = 2; // other fields keep their values
    CarBaseData& b = CarUtility::GetDefaultCarBaseData(0);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.carIndex, 0);
    EXPECT_EQ(a.usedHood, 2);
    EXPECT_THROW(CarUtility::GetCarConfigByCarIndex(999), std::runtime_error);
}

TEST_F(CarAppearanceTest, OwnedCarLookupsAndTheFirstUpgradeHint) {
    GameDataManager& data = GameDataManager::Instance();
    // Without a player the lookups answer with null, −1 and false, so callers can ask before any
    // profile is loaded.
    data.MyPlayer.reset();
    EXPECT_EQ(CarUtility::GetCarPlayerDataByCarIndex(0), nullptr);
    EXPECT_EQ(CarUtility::GetCarPosIndexByCarIndex(0), -1);
    EXPECT_FALSE(CarUtility::IsFirstCanUpgradeCar());

    PlayerData player;
    PlayerCarData car;
    car.playerCarBaseData.carIndex = 3;
    car.playerCarBaseData.GhostLevel = 2;
    player.OwnCars.push_back(car);
    // The player is copied here. Later changes have to go through data.MyPlayer, as editing the
    // local variable would no longer reach the manager.
    data.MyPlayer = player;
    EXPECT_EQ(CarUtility::GetCarPosIndexByCarIndex(3), 0);
    EXPECT_EQ(CarUtility::GetCarPlayerDataByCarIndex(3), &data.MyPlayer->OwnCars[0]);
    EXPECT_TRUE(CarUtility::IsFirstCanUpgradeCar());
    data.MyPlayer->OwnCars[0].playerCarBaseData.PowerAndHandleLevel = 1; // upgraded once
    EXPECT_FALSE(CarUtility::IsFirstCanUpgradeCar());
    // The level goes back to 0 first, so that the number of cars is the only thing left that can
    // turn the hint off.
    data.MyPlayer->OwnCars[0].playerCarBaseData.PowerAndHandleLevel = 0;
    car.playerCarBaseData.carIndex = 5;
    data.MyPlayer->OwnCars.push_back(car); // a second car
    EXPECT_EQ(CarUtility::GetCarPosIndexByCarIndex(5), 1);
    EXPECT_FALSE(CarUtility::IsFirstCanUpgradeCar());
    // The manager outlives this test, and a player left in it would be seen by the next one.
    data.MyPlayer.reset();
}

TEST_F(CarAppearanceTest, ShowCarPartsSwapAndRecoverWithoutTheUnderLight) {
    CarBaseData record = CarResources::StockRecords().at(0);
    BaseCar* car = CarUtility::CreateShowCar(record);
    ASSERT_TRUE(car);
    EXPECT_EQ(car->carType, CarType::ShowCar);
    const CarData& model = car->CarConfig;
    ASSERT_GE(model.HoodPartsConfig.size(), 2u);
    ASSERT_GE(model.SpoilerPartsConfig.size(), 2u);
    GameObject* oldHood = car->HoodGameObject.Get();
    ASSERT_TRUE(oldHood);

    // This must be a copy by value: the change calls below write into the car's own record, and a
    // reference would follow them and leave nothing to recover.
    const CarBaseData saved = car->mCarBaseData;
    CarUtility::ChangeHood(car, 1);
    CarUtility::ChangeSpoiler(car, 1);
    CarUtility::ChangeUnderLight(car, 0);
    EXPECT_EQ(car->mCarBaseData.usedHood, 1);
    // The old hood may be gone after the swap, so its pointer is only compared and not followed.
    EXPECT_NE(car->HoodGameObject.Get(), oldHood);
    // rfind from position 0 is a test for a prefix, which lets the part's name carry more after
    // the model name.
    EXPECT_EQ(car->HoodGameObject->name().rfind(model.HoodPartsConfig[1].HoodModelName, 0), 0u);
    EXPECT_EQ(car->SpoilerGameObject->name().rfind(model.SpoilerPartsConfig[1].SpoilerModelName, 0), 0u);
    ASSERT_TRUE(car->UnderLightGameObject);
    EXPECT_FALSE(car->UnderLightGameObject->activeSelf());

    CarUtility::RecoverCarTune(saved, car->mCarBaseData, car);
    EXPECT_EQ(car->mCarBaseData.usedHood, saved.usedHood);
    EXPECT_EQ(car->mCarBaseData.usedSpoiler, saved.usedSpoiler);
    EXPECT_EQ(car->HoodGameObject->name().rfind(model.HoodPartsConfig[0].HoodModelName, 0), 0u);
    EXPECT_EQ(car->mCarBaseData.usedUnderLight, 0); // the under-light preview stays
    EXPECT_FALSE(car->UnderLightGameObject->activeSelf());
}

TEST_F(CarAppearanceTest, DecalCollidersGoOnThePartsAndPaintableBodyParts) {
    BaseCar* car = CarUtility::CreateShowCar(CarResources::StockRecords().at(0));
    ASSERT_TRUE(car);
    const auto colliders = CarUtility::AttachMeshColliderToPaintDecal(car);
    // The first two places are fixed, spoiler then hood, and body parts follow. The size is
    // asserted before the list is indexed.
    ASSERT_GE(colliders.size(), 3u); // spoiler, hood and at least one body part
    EXPECT_EQ(&colliders[0]->gameObject(), car->SpoilerGameObject.Get());
    EXPECT_EQ(&colliders[1]->gameObject(), car->HoodGameObject.Get());
    for (engine::Collider* c : colliders) {
        EXPECT_NE(dynamic_cast<engine::MeshCollider*>(c), nullptr);
        EXPECT_EQ(c->gameObject().layer(), LayerManager::PaintDecalLayer);
    }
    // A second call reuses the colliders.
    EXPECT_EQ(CarUtility::AttachMeshColliderToPaintDecal(car), colliders);
}

TEST_F(CarAppearanceTest, BatchingCombinesTheBodyPartsIntoOneDrawnObject) {
    BaseCar* car = CarUtility::CreateShowCar(CarResources::StockRecords().at(0));
    ASSERT_TRUE(car);
    const auto groups = Utility::FindObjectByTagOnObject(&car->gameObject(), CarConstDefine::BatchingGroup);
    ASSERT_FALSE(groups.empty());
    // Counting the renderers beforehand gives the zero after batching its meaning: there was
    // something to combine.
    size_t partRenderers = 0;
    for (GameObject* g : groups) partRenderers += g->GetComponentsInChildren<engine::MeshRenderer>().size();
    ASSERT_GT(partRenderers, 0u);
    // The bounds have to be taken now, because the parts have no renderers to measure once they
    // are combined.
    const engine::Bounds before = Utility::GetGameobjectRenderBounds(groups.front());

    CarBatchingTool::BatchingCar(car);
    // No frame runs between the call and this count, so the renderers must be gone at once and not
    // at the end of the frame.
    size_t left = 0;
    for (GameObject* g : groups) left += g->GetComponentsInChildren<engine::MeshRenderer>().size();
    EXPECT_EQ(left, 0u); // the parts no longer draw themselves ...
    EXPECT_EQ(car->HoodGameObject->GetComponentsInChildren<engine::MeshRenderer>().size(), 0u);
    engine::Transform* combined = car->transform().Find("Combined Mesh");
    ASSERT_NE(combined, nullptr); // ... one object under the car does, in the car's layer
    EXPECT_EQ(combined->gameObject().layer(), car->gameObject().layer());
    auto* renderer = combined->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The combined mesh must still lie where the parts were. A wrong transform while merging would
    // move it away from the old centre.
    EXPECT_TRUE(renderer->bounds().Contains(before.center));
    EXPECT_TRUE(groups.front()->activeSelf()); // the objects stay for their tags and colliders
}

} // namespace

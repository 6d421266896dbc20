// The garage scene behind the front end and the show car on its turntable.
#include "tests/game/garage/GarageTest.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/TouchGestures.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/data/CarConstDefine.h"
#include "game/frame/Utility.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageUI.h"
#include "game/ui/LoadingUI.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

using namespace DevAroridi;
using engine::GameObject;
using engine::Vector3;

namespace {

// Reaches the garage through its public singletons and the global gesture event, so the tests see
// what the game would see. Its lookups dereference what they find, so a test has to load the scene
// or bind the screen before using them.
class GarageSceneTest : public GarageTest {
protected:
    // Searches the scene root itself and everything beneath it and gives the first match, or null
    // when no name fits. The root is dereferenced at once, so the scene must be loaded.
    static engine::Transform* Node(const char* name) {
        GameObject* root = GarageManager::Instance->GetGarageSceneRoot();
        for (GameObject* go : root->SelfAndDescendants(true))
            if (go->name() == name) return &go->transform();
        return nullptr;
    }
    // Looks only at direct children of the car and keeps those whose name begins with
    // "wheelCircle". Child order is kept, and the ring test relies on it to pair ring i with wheel
    // mesh i.
    static std::vector<GameObject*> Circles(BaseCar& car) {
        std::vector<GameObject*> circles;
        for (engine::Transform* child : car.transform().children())
            if (child->gameObject().name().find("wheelCircle") == 0) circles.push_back(&child->gameObject());
        return circles;
    }
    // Raises the static event rather than calling the camera, so the swipe turns the view only if
    // the garage is listening and lets it through.
    static void Swipe(float dx) {
        engine::Gesture g;
        g.deltaPosition = {dx, 0};
        engine::TouchGestures::onSwipe.Invoke(g);
    }
    // The named node must exist under the garage screen and carry a text component, as both
    // lookups are dereferenced without a check.
    std::string Text(const char* name) const {
        return UI(name, &garageUI->gameObject())->GetComponent<engine::Text>()->text();
    }
};

// Follows one garage through repeated loads, release and a second load. The orbit camera's call
// counter tells a real load from a request that was merely ignored.
TEST_F(GarageSceneTest, TheSceneLoadsOnceKeepsItsRootAndGoesWithTheRaceStart) {
    garage->LoadGarageScene();
    garage->LoadGarageScene(); // asked again while loading
    EXPECT_TRUE(garage->enabled());
    LoadGarage();
    GameObject* root = garage->GetGarageSceneRoot();
    garage->LoadGarageScene(); // and once loaded
    Frames(5);
    EXPECT_EQ(garage->GetGarageSceneRoot(), root);
    int roots = 0;
    // The comparison adds 1 for a match and 0 otherwise, so a second load would leave a count of
    // 2.
    for (GameObject* go : engine::World::Get().Roots()) roots += go->name() == "GarageRoot";
    EXPECT_EQ(roots, 1) << "one load only";
    EXPECT_EQ(root->scene(), engine::World::Get().persistentScene()) << "the root survives scene loads";

    // The orbit camera starts at "CameraNode", looking at the turntable.
    ASSERT_NE(Node("CameraNode"), nullptr);
    ASSERT_NE(Node("CarRootNode"), nullptr);
    EXPECT_EQ(orbit->initCalls, 1);
    EXPECT_EQ(orbit->camera->transform().position(), Node("CameraNode")->position());
    EXPECT_EQ(orbit->GetLookAtPosition(), Node("CarRootNode")->position());

    Store(PlayerWithCars({0}));
    garage->LoadCurrentSelectCar();
    // The reference tests false once its object is destroyed, which lets the check after the
    // release ask about a car that no longer exists.
    engine::Ref<GameObject> car = garage->currentShowedCar;
    ASSERT_TRUE(car);
    garage->ReleaseGarageScene();
    Frames(1);
    EXPECT_FALSE(garage->GetGarageSceneRoot());
    EXPECT_FALSE(garage->enabled());
    EXPECT_FALSE(car) << "the show car goes with the garage";
    const engine::Quaternion pose = orbit->camera->transform().rotation();
    // Swiping is switched on by hand so that a cleared flag cannot be the reason the camera stays
    // still.
    garage->mCanSwipeCar = true;
    Swipe(300);
    EXPECT_EQ(orbit->camera->transform().rotation(), pose) << "the released garage no longer turns the camera";

    LoadGarage();
    EXPECT_NE(garage->GetGarageSceneRoot(), nullptr) << "the next front end loads it anew";
    EXPECT_EQ(orbit->initCalls, 2);
}

// Runs with both the screen and the scene up, because one call to show the car has to place the
// model, lay the rings and fill in the description.
TEST_F(GarageSceneTest, TheShowCarStandsOnTheTurntableWithItsWheelRingsPlateAndDescription) {
    SetUpGarageUI();
    LoadGarage();
    Store(PlayerWithCars({0}));
    // No frame is stepped between this call and the checks, so the car has to be built
    // synchronously when the scene is already loaded.
    garage->LoadShowCar(Player().OwnCars[0].playerCarBaseData, true, true, true);
    BaseCar* car = garage->thisCar.Get();
    ASSERT_NE(car, nullptr) << "the show car is there as soon as the call returns";
    EXPECT_EQ(car->transform().parent(), Node("CarRootNode"));
    EXPECT_EQ(car->transform().localPosition(), Vector3(0, 0.15f, 0));
    EXPECT_EQ(car->transform().localRotation(), engine::Quaternion::identity);
    EXPECT_FALSE(car->enabled());
    EXPECT_EQ(car->GetRigidbody()->constraints(),
              engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezePositionZ);

    // Rings under the wheels: left ones mirrored and pushed 0.12 towards +x, scaled by the radius.
    const auto circles = Circles(*car);
    ASSERT_EQ(circles.size(), 4u);
    // The factors come to 1.32 times the wheel radius: a radius of 0.3 gives 0.3 * 2.4 * 0.55 =
    // 0.396.
    const float k = car->CarConfig.WheelRadius * 2.4f * 0.55f;
    for (size_t i = 0; i < circles.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector3 wheel = car->GetCarWheelMeshs()[i]->transform().localPosition();
        const Vector3 ring = circles[i]->transform().localPosition();
        // Even indices are the left wheels. A left wheel at x = -0.7 expects its ring at -0.58,
        // and a right one at 0.7 expects it at 0.58, so both rings move inwards.
        EXPECT_NEAR(ring.x - wheel.x, i % 2 == 0 ? 0.12f : -0.12f, 1e-5f);
        EXPECT_NEAR(ring.z, wheel.z, 1e-5f);
        const Vector3 s = circles[i]->transform().localScale();
        // Only the sign of x changes for the mirroring. Its size stays 1, while y and z take the
        // radius factor.
        EXPECT_NEAR(s.x, i % 2 == 0 ? -1 : 1, 1e-5f);
        EXPECT_NEAR(s.y, k, 1e-5f);
        EXPECT_NEAR(s.z, k, 1e-5f);
    }

    const auto plates = Utility::FindObjectByTagOnObject(&car->gameObject(), CarConstDefine::LicenseNumber);
    ASSERT_FALSE(plates.empty());
    // The player built by the fixture is given no name, so this is the text a plate shows for a
    // nameless player.
    EXPECT_EQ(plates.front()->GetComponent<engine::TextMesh>()->text(), "Nameless racer");
    EXPECT_EQ(Text("CarNameTxt"), "Piccolo 1.4");
    EXPECT_EQ(Text("PowerTxt"), "200HP");
    EXPECT_EQ(Text("TorqueTxt"), "136NM");
    EXPECT_EQ(Text("WeightTxt"), "1100");
    EXPECT_EQ(Text("DriveTypeTxt"), "0");
    // Kept so that the second description call below can be shown to leave this line as it was.
    const std::string hundred = Text("HundredTimeTxt");

    garageUI->ShowCarDescriblePanel(false, &car->GetCarBaseData());
    EXPECT_FALSE(UI("CarNameTxt", &garageUI->gameObject())->activeSelf());
    EXPECT_TRUE(UI("PowerTxt", &garageUI->gameObject())->activeSelf()) << "only the name line hides";
    EXPECT_EQ(Text("HundredTimeTxt"), hundred) << "the template's own text";
}

// Covers the request that arrives too early: the car's data is handed over while the scene is
// still loading and has to be remembered until there is a turntable to stand on.
TEST_F(GarageSceneTest, AShowCarAskedForDuringTheLoadAppearsWhenTheLoadEnds) {
    Store(PlayerWithCars({1}));
    garage->LoadGarageScene();
    garage->LoadShowCar(Player().OwnCars[0].playerCarBaseData, true, true, true);
    EXPECT_FALSE(garage->thisCar) << "it waits for the scene";
    // Stops at the first frame that has a car and gives up after 200, so a car that never comes
    // fails the assertion below instead of hanging the run.
    for (int i = 0; i < 200 && !garage->thisCar; ++i) Frames(1);
    ASSERT_TRUE(garage->thisCar);
    EXPECT_EQ(garage->thisCar->GetCarBaseData().carIndex, 1);
    EXPECT_EQ(garage->thisCar->transform().parent(), Node("CarRootNode"));
}

// Tells the model apart from the rest of the record: a changed hood leaves the standing car alone,
// a changed model replaces it.
TEST_F(GarageSceneTest, TheCurrentCarIsNotRebuiltWhileACarOfItsModelStands) {
    LoadGarage();
    Store(PlayerWithCars({0, 2}));
    garage->LoadCurrentSelectCar();
    engine::Ref<GameObject> first = garage->currentShowedCar;
    ASSERT_TRUE(first);
    // Player() returns a reference to the stored record, so this edits the live data directly and
    // needs no second Store.
    Player().OwnCars[0].playerCarBaseData.usedHood = 2;
    garage->LoadCurrentSelectCar();
    EXPECT_EQ(garage->currentShowedCar, first) << "the same model stays, even with a changed record";
    // This is a position in the owned list, not a model number: position 1 of {0, 2} is model 2,
    // which the check below expects.
    Player().LastSelectedCar = 1;
    garage->LoadCurrentSelectCar();
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(garage->thisCar->GetCarBaseData().carIndex, 2);

    // Empties the stored player. Player() dereferences that value, so it must not be called again
    // in this test.
    GameDataManager::Instance().MyPlayer.reset();
    garage->LoadCurrentSelectCar();
    EXPECT_TRUE(garage->thisCar) << "without a current car nothing changes";
}

// Walks the two slots through a visit: the own car is set aside, another takes its place, then the
// own one returns. The second restore shows what happens when nothing is set aside.
TEST_F(GarageSceneTest, AnotherCarCanBeShownWhileTheOwnOneWaitsAside) {
    LoadGarage();
    Store(PlayerWithCars({0}));
    garage->LoadCurrentSelectCar();
    engine::Ref<GameObject> own = garage->currentShowedCar;
    garage->HideCurrentCar();
    EXPECT_FALSE(own->activeSelf());
    // Hiding clears the current car reference although the object lives on, inactive, and only the
    // test's own reference still reaches it here.
    EXPECT_FALSE(garage->thisCar);
    CarBaseData visited = CarUtility::GetDefaultCarBaseData(3);
    garage->LoadShowCar(visited, true, true, true);
    engine::Ref<GameObject> other = garage->currentShowedCar;
    EXPECT_TRUE(own) << "the hidden car is not replaced";
    EXPECT_EQ(garage->GetCurrentRealCarData(), nullptr) << "the visited car is not the player's";
    // -1 stands for "not in the owned list", whereas the own car is found at position 0 after the
    // restore.
    EXPECT_EQ(garage->GetCurrentCarPosIndex(), -1);

    garage->RestoreHideCar();
    Frames(1);
    EXPECT_FALSE(other);
    EXPECT_EQ(garage->currentShowedCar, own);
    EXPECT_TRUE(own->activeSelf());
    ASSERT_TRUE(garage->thisCar);
    EXPECT_EQ(garage->GetCurrentCarPosIndex(), 0);

    garage->RestoreHideCar();
    Frames(1);
    EXPECT_FALSE(garage->currentShowedCar) << "without a hidden car no show car is left";
    EXPECT_FALSE(garage->thisCar);
    EXPECT_FALSE(own);
}

// Lifts one condition at a time: first the flag is on without a car, then a car stands with the
// flag off, and only with both does the camera move.
TEST_F(GarageSceneTest, SwipesAndPinchesTurnTheCameraOnlyWithAShowCarAndWhenAllowed) {
    LoadGarage();
    engine::Transform& camera = orbit->camera->transform();
    const Vector3 start = camera.position();
    garage->mCanSwipeCar = true;
    Swipe(640);
    EXPECT_EQ(camera.position(), start) << "no show car yet";

    Store(PlayerWithCars({0}));
    garage->LoadCurrentSelectCar();
    garage->mCanSwipeCar = false;
    Swipe(640);
    EXPECT_EQ(camera.position(), start);
    garage->mCanSwipeCar = true;
    Swipe(640);
    EXPECT_NE(camera.position(), start);
    // Distance to the look-at point, not position, is what a pinch should change, so it is
    // measured before and after.
    const float before = (camera.position() - orbit->GetLookAtPosition()).magnitude();
    engine::Gesture pinch;
    // A positive pinch brings the camera nearer by 10 units per screen width: on a screen 1280
    // wide, 256 means 2 units, unless the lower limit of 3 is reached first.
    pinch.deltaPinch = 256;
    engine::TouchGestures::onPinch.Invoke(pinch);
    EXPECT_LT((camera.position() - orbit->GetLookAtPosition()).magnitude(), before);
}

// The factory is static and no garage scene is loaded here, so a display car must be complete
// without a turntable.
TEST_F(GarageSceneTest, ADisplayCarIsStillWithOpaqueWindows) {
    BaseCar* car = GarageManager::CreateCarForUI(CarUtility::GetDefaultCarBaseData(0));
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->GetRigidbody()->isKinematic());
    EXPECT_FALSE(car->enabled());
    EXPECT_FALSE(CarUtility::FindCarMainCollider(car)->enabled());
    for (const auto& wheel : car->GetCarWheels()) EXPECT_FALSE(wheel->enabled());
    // Without this flag the shader check would pass for a car on which no window material was
    // found.
    bool sawWindow = false;
    for (auto* renderer : car->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        for (const auto& m : renderer->sharedMaterials())
            if (m && m->name().find("window") != std::string::npos) {
                sawWindow = true;
                EXPECT_EQ(m->shader(), engine::Shader::Find("shader/ReflectDiffuseCar"));
            }
    EXPECT_TRUE(sawWindow);

    // Opened before the failing call so that its message is captured. An unknown model has to give
    // null and an error in the log.
    engine::LogCapture log;
    CarBaseData unknown;
    unknown.carIndex = 200;
    EXPECT_EQ(GarageManager::CreateCarForUI(unknown), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not in the car list"));
}

TEST_F(GarageSceneTest, ARecordNamingMissingPartsShowsTheStockOnesAndKeepsTheRecord) {
    LoadGarage();
    PlayerData player = PlayerWithCars({0});
    // Refers into the local player, so the odd part numbers must be written before Store copies
    // it.
    CarBaseData& stored = player.OwnCars[0].playerCarBaseData;
    stored.usedHood = 40;
    stored.usedSpoiler = 41;
    stored.usedWheel = 250;
    stored.usedBody = 9;
    Store(player);
    engine::LogCapture log;
    garage->LoadCurrentSelectCar();
    ASSERT_TRUE(garage->thisCar);
    // This is the record the car was built from, separate from the stored one, and that is how the
    // two can differ below.
    const CarBaseData& shown = garage->thisCar->GetCarBaseData();
    EXPECT_EQ(shown.usedHood, 0);
    EXPECT_EQ(shown.usedSpoiler, 0);
    EXPECT_EQ(shown.usedBody, 0);
    // The fallback wheel is the model's own stock wheel, which need not be 0, unlike the hood,
    // spoiler and body.
    EXPECT_EQ(shown.usedWheel, CarUtility::GetCarConfigByCarIndex(0).StockWheel);
    EXPECT_TRUE(garage->thisCar->HoodGameObject) << "a hood stands on the car";
    EXPECT_TRUE(garage->thisCar->GetCarWheelMeshs()[0]) << "and wheels";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no hood 40"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no wheel 250"));
    EXPECT_EQ(Player().OwnCars[0].playerCarBaseData.usedHood, 40) << "nothing stored changes";
    EXPECT_EQ(Player().OwnCars[0].playerCarBaseData.usedWheel, 250);
}

TEST_F(GarageSceneTest, TheGarageScreenListsOwnedAndBuyableModelsAndSendsANewPlayerToTheDealer) {
    SetUpGarageUI();
    garageUI->Show(GarageUIType::AllCars);
    EXPECT_FALSE(UI("AllCars", &garageUI->gameObject())->activeSelf()) << "nothing before the player data";

    Store(PlayerWithCars({5, 1}));
    garageUI->InitAvailableCars();
    // Owned models keep the order in which the player holds them, so 5 comes before 1.
    EXPECT_EQ(garageUI->ownedCarIndex, (std::vector<uint16_t>{5, 1}));
    // The remaining models come in ascending order: 0 to 7 without 1 and 5 leaves these six.
    EXPECT_EQ(garageUI->avilableCarIndex, (std::vector<uint16_t>{0, 2, 3, 4, 6, 7}));

    // A player with an empty car list is a different case from no player at all, which the first
    // check of this test covers.
    Store(PlayerWithCars({}));
    LoadGarage();
    UIManager::Instance->ShowUI(UIType::StartUI);
    // Switched off first so that the next line is a real activation, even if the screen was
    // already active.
    garageUI->gameObject().SetActive(false);
    garageUI->gameObject().SetActive(true);
    EXPECT_TRUE(UI("CreateCarUI", &garageUI->gameObject())->activeSelf());
    EXPECT_FALSE(UI("AllCars", &garageUI->gameObject())->activeSelf());
    EXPECT_TRUE(garage->mCanSwipeCar);
}

TEST_F(GarageSceneTest, TheVersusLoadingScreenShowsBothCarsAsDisplayCars) {
    SetUpGarageUI();
    Store(PlayerWithCars({2}));
    // The opponent's car comes from this field and the own one from the stored player. Different
    // models, 6 and 2, would expose a mix-up in the last two checks.
    GameDataManager::Instance().CurrentGhostPlayerCarData = CarUtility::GetDefaultCarBaseData(6);
    ASSERT_NE(LoadingUI::Instance, nullptr);
    UIManager::Instance->ShowUI(UIType::LoadingUI);
    LoadingUI::Instance->Init();
    // Both references are dereferenced in the loop below, so the test has to stop here if either
    // is empty.
    ASSERT_TRUE(LoadingUI::Instance->myCar && LoadingUI::Instance->ghostCar);
    for (GameObject* model : {LoadingUI::Instance->myCar.Get(), LoadingUI::Instance->ghostCar.Get()}) {
        BaseCar* car = model->GetComponent<BaseCar>();
        ASSERT_NE(car, nullptr);
        EXPECT_FALSE(car->enabled());
        EXPECT_TRUE(car->GetRigidbody()->isKinematic()) << "a display car does not fall";
    }
    EXPECT_EQ(LoadingUI::Instance->myCar->GetComponent<BaseCar>()->GetCarBaseData().carIndex, 2);
    EXPECT_EQ(LoadingUI::Instance->ghostCar->GetComponent<BaseCar>()->GetCarBaseData().carIndex, 6);
}

} // namespace

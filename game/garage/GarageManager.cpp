/*
 * Loads the garage scene, keeps one show car on its turntable and forwards gestures to the orbit
 * camera. Requests for a car run as routines that wait out a scene load and then reach
 * BuildShowCar, which destroys the old car before making the new one. currentShowedCar and thisCar
 * name the same car, as object and as component, and have to be set and cleared together.
 * HideCurrentCar and RestoreHideCar move a car out of and back into that pair, while
 * CreateCarForUI builds cars that never enter it.
 */
#include "game/garage/GarageManager.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/garage/CarPaintUI.h"
#include "game/garage/GarageOrbitCamera.h"
#include "game/garage/GarageSceneRoot.h"
#include "game/garage/GarageUI.h"
#include "game/ui/UtilityUI.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Log.h"
#include "engine/input/TouchGestures.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/resources/SceneManager.h"

namespace DevAroridi {

engine::SingleInstance<GarageManager> GarageManager::Instance;
engine::SingleInstance<GarageSceneRoot> GarageSceneRoot::Instance;

namespace {

engine::Transform* FindDescendant(engine::GameObject& root, const std::string& name) {
    for (engine::GameObject* go : root.SelfAndDescendants(true))
        if (go->name() == name) return &go->transform();
    return nullptr;
}

// A model number is a position in the car list, so a list of 10 knows 0 to 9. The sign is tested
// first because -1 cast to size_t would become a huge number.
bool IsKnownModel(int carIndex) {
    const auto& list = ConfigFileManager::Instance().GetCarListConfig();
    return carIndex >= 0 && static_cast<size_t>(carIndex) < list.size();
}

} // namespace

GarageManager::~GarageManager() {}

// The gesture handlers capture this object, so they have to be unsubscribed before it goes away.
void GarageManager::OnDestroy() { UnhookGestures(); }

// Only the car on show is destroyed; one put aside in hideShowedCar is left alone.
void GarageManager::OnDisable() {
    if (currentShowedCar) engine::Destroy(currentShowedCar.Get());
    currentShowedCar.Reset();
    thisCar.Reset();
}

// --- The garage scene ---

void GarageManager::LoadGarageScene() {
    if (GarageSceneRootGo || isLoadingScene) return;
    StartCoroutine(LoadGarageSceneRoutine());
}

engine::Routine GarageManager::LoadGarageSceneRoutine() {
    isLoadingScene = true;
    set_enabled(true);
    co_await engine::WaitForAsync(engine::SceneManager::LoadSceneAsync(GarageSceneBuildIndex));
    co_await engine::NextFrame();
    // Cleared before the root is checked, so a failed load does not leave _LoadShowCar waiting for
    // ever and LoadGarageScene can be called again. Nothing below suspends, so a waiting routine
    // resumes only after the nodes have been looked up.
    isLoadingScene = false;
    if (!GarageSceneRoot::Instance) {
        engine::Log::Error("The garage scene has no GarageSceneRoot");
        co_return;
    }
    engine::GameObject* root = &GarageSceneRoot::Instance->gameObject();
    // The root now survives later scene loads, so it stays until ReleaseGarageScene destroys it
    // explicitly.
    engine::DontDestroyOnLoad(root);
    GarageSceneRootGo = root;
    CameraStartNode = FindDescendant(*root, CameraNodeName);
    CarShowNode = FindDescendant(*root, CarRootNodeName);
    if (!CameraStartNode || !CarShowNode)
        engine::Log::Error(
            "The garage scene lacks \"CameraNode\" or \"CarRootNode\"; the show car stands at the origin");

    // Drops subscriptions from an earlier load, so that one swipe is not handled twice.
    UnhookGestures();
    swipeSubscription_ =
        engine::TouchGestures::onSwipe.Subscribe(this, [this](const engine::Gesture& g) { OnSwipe(g); });
    pinchSubscription_ =
        engine::TouchGestures::onPinch.Subscribe(this, [this](const engine::Gesture& g) { OnPinch(g); });

    if (GarageOrbitCamera* camera = GarageOrbitCamera::TheLookCarCamera()) {
        const engine::Vector3 start = CameraStartNode ? CameraStartNode->position() : engine::Vector3(0, 1.5f, -6);
        const engine::Vector3 lookAt = CarShowNode ? CarShowNode->position() : engine::Vector3::zero;
        camera->InitCamera(start, lookAt, GarageOrbitCamera::originalHeightOffset);
    } else {
        engine::Log::Warning("The garage has no orbit camera registered");
    }
}

void GarageManager::ReleaseGarageScene() {
    engine::GameObject* root = GarageSceneRootGo.Get();
    if (!root) return;
    engine::Destroy(root);
    GarageSceneRootGo.Reset();
    CameraStartNode.Reset();
    CarShowNode.Reset();
    hideShowedCar.Reset();
    // Disabling leads to OnDisable, which clears the show car's references; the car itself is a
    // child of the root when the turntable node was found.
    set_enabled(false);
    UnhookGestures();
}

// An id of 0 means not subscribed. Resetting both ids lets a second call, such as OnDestroy after
// a release, skip Unsubscribe.
void GarageManager::UnhookGestures() {
    if (swipeSubscription_) engine::TouchGestures::onSwipe.Unsubscribe(swipeSubscription_);
    if (pinchSubscription_) engine::TouchGestures::onPinch.Unsubscribe(pinchSubscription_);
    swipeSubscription_ = 0;
    pinchSubscription_ = 0;
}

// --- The show car ---

void GarageManager::LoadShowCar(const CarBaseData& carBaseData, bool slowRotationSpeed, bool canSwipeCar,
                                bool rotatingCar) {
    StartCoroutine(_LoadShowCar(carBaseData, slowRotationSpeed, canSwipeCar, rotatingCar));
}

// The record is taken by value because the routine can outlive the caller's object while it waits
// for the scene; a reference could dangle by then.
engine::Routine GarageManager::_LoadShowCar(CarBaseData carBaseData, bool, bool canSwipeCar, bool) {
    while (isLoadingScene) co_await engine::NextFrame();
    BuildShowCar(carBaseData, canSwipeCar);
}

// The old car goes before the model is checked, so an unknown model leaves the turntable empty.
void GarageManager::BuildShowCar(const CarBaseData& carBaseData, bool canSwipeCar) {
    if (currentShowedCar) engine::Destroy(currentShowedCar.Get());
    currentShowedCar.Reset();
    thisCar.Reset();
    mCanSwipeCar = canSwipeCar;
    if (!IsKnownModel(carBaseData.carIndex)) {
        engine::Log::Error("No show car: model " + std::to_string(carBaseData.carIndex) + " is not in the car list");
        return;
    }

    BaseCar* car = CarUtility::CreateShowCar(WithKnownParts(carBaseData));
    // Movement along X and Z is frozen so that physics cannot push the car off its spot; Y stays
    // free.
    if (engine::Rigidbody* body = car->GetRigidbody())
        body->set_constraints(engine::RigidbodyConstraints::FreezePositionX |
                              engine::RigidbodyConstraints::FreezePositionZ);
    car->set_enabled(false);

    engine::Transform& t = car->transform();
    if (CarShowNode) t.SetParent(CarShowNode.Get(), false);
    // Without a turntable node the car has no parent, so this local position puts it at the world
    // origin, raised by ShowCarHeight.
    t.set_localPosition(engine::Vector3(0, ShowCarHeight, 0));
    t.set_localRotation(engine::Quaternion::identity);
    AddWheelCircles(*car);

    currentShowedCar = &car->gameObject();
    // Has to be set before ShowCarDescrible, which reads the panel's record from thisCar.
    thisCar = car;
    ShowCarLicense(car);
    ShowCarDescrible(true);
    if (CarPaintUI::Instance && carBaseData.carPaint) CarPaintUI::Instance->RefreshUIValues(*carBaseData.carPaint);
}

void GarageManager::AddWheelCircles(BaseCar& car) {
    ResourcesManager* resources = ResourcesManager::Instance;
    if (!resources) return;
    // The ring grows with the tyre: a WheelRadius of 0.35 gives 0.35 * 2.4 * 0.55 = 0.462. The
    // factor applies to Y and Z only, so the ring's X scale keeps its size, and even wheels get it
    // negated as a mirror image.
    const float k = car.CarConfig.WheelRadius * 2.4f * 0.55f;
    const auto& wheels = car.GetCarWheelMeshs();
    for (size_t i = 0; i < wheels.size(); ++i) {
        engine::GameObject* wheel = wheels[i].Get();
        if (!wheel) continue;
        engine::GameObject* circle = resources->CreateCarWheel(WheelCircleName);
        engine::Transform& c = circle->transform();
        // Saved before SetParent, which keeps the world pose and so rewrites the local rotation;
        // it is put back at the end.
        const engine::Quaternion q = c.localRotation();
        const engine::Vector3 s = c.localScale();
        const bool even = i % 2 == 0;
        c.set_localScale(engine::Vector3(even ? -s.x : s.x, s.y * k, s.z * k));
        c.SetParent(&car.transform(), true);
        engine::Vector3 p = wheel->transform().localPosition();
        // Even wheels shift towards +X and odd ones towards -X: an even wheel at x = -0.8 gets its
        // ring at -0.68, an odd one at 0.8 at 0.68. A missing wheel still uses up its index, so
        // the sides stay right.
        p.x += even ? WheelCircleShift : -WheelCircleShift;
        c.set_localPosition(p);
        c.set_localRotation(q);
    }
}

void GarageManager::LoadDefaultShowCar(int carIndex, bool slowRotationSpeed) {
    // Checked before the stock record is fetched. Unlike in BuildShowCar, an unknown model leaves
    // the present show car standing.
    if (!IsKnownModel(carIndex)) {
        engine::Log::Error("No stock car for model " + std::to_string(carIndex));
        return;
    }
    StartCoroutine(_LoadShowCar(CarUtility::GetDefaultCarBaseData(carIndex), slowRotationSpeed, true, true));
}

void GarageManager::LoadCurrentSelectCar() {
    const PlayerCarData* current = GameDataManager::Instance().GetCurrentPlayerCarData();
    if (!current) return;
    // Only the model is compared, so a change of paint or parts alone does not rebuild the car;
    // LoadShowCar does that.
    if (currentShowedCar && thisCar && thisCar->GetCarBaseData().carIndex == current->playerCarBaseData.carIndex)
        return;
    StartCoroutine(_LoadShowCar(current->playerCarBaseData, true, true, true));
}

BaseCar* GarageManager::CreateCarForUI(const CarBaseData& carBaseData) {
    if (!IsKnownModel(carBaseData.carIndex)) {
        engine::Log::Error("No display car: model " + std::to_string(carBaseData.carIndex) + " is not in the car list");
        return nullptr;
    }
    BaseCar* car = CarUtility::CreateShowCar(WithKnownParts(carBaseData));
    // Kinematic, so gravity does not move the car out of the pose the caller gives it.
    if (engine::Rigidbody* body = car->GetRigidbody()) body->set_isKinematic(true);
    if (engine::Collider* main = CarUtility::FindCarMainCollider(car)) main->set_enabled(false);
    car->set_enabled(false);
    for (const auto& wheel : car->GetCarWheels())
        if (wheel) wheel->set_enabled(false);
    UtilityUI::SetCarWindowUnTransparent(&car->gameObject());
    return car;
}

// Expects a known model; both callers check IsKnownModel first. A body the model lacks becomes 0,
// whereas spoiler and hood are checked only if the model has such parts: with an empty spoiler
// list, usedSpoiler 4 stays 4.
CarBaseData GarageManager::WithKnownParts(const CarBaseData& record) {
    CarBaseData shown = record;
    const CarData& model = CarUtility::GetCarConfigByCarIndex(record.carIndex);
    const std::string car = "Car model " + std::to_string(record.carIndex) + ": ";
    if (!model.GetBodyConfig(shown.usedBody)) {
        engine::Log::Warning(car + "no body " + std::to_string(shown.usedBody) + "; the stock body is shown");
        shown.usedBody = 0;
    }
    if (!model.SpoilerPartsConfig.empty() && !model.GetSpoilerConfig(shown.usedSpoiler)) {
        engine::Log::Warning(car + "no spoiler " + std::to_string(shown.usedSpoiler) + "; the stock spoiler is shown");
        shown.usedSpoiler = 0;
    }
    if (!model.HoodPartsConfig.empty() && !model.GetHoodConfig(shown.usedHood)) {
        engine::Log::Warning(car + "no hood " + std::to_string(shown.usedHood) + "; the stock hood is shown");
        shown.usedHood = 0;
    }
    // Wheels come from one catalogue shared by the models, so the fallback is the model's own
    // StockWheel and not 0.
    const auto& wheels = ConfigFileManager::Instance().GetWheelConfigs();
    if (!wheels.count(shown.usedWheel)) {
        engine::Log::Warning(car + "no wheel " + std::to_string(shown.usedWheel) + "; the stock wheel is shown");
        shown.usedWheel = static_cast<uint8_t>(model.StockWheel);
    }
    return shown;
}

// The references are cleared without destroying the car, so the next BuildShowCar does not delete
// it. There is room for one car: a second call before RestoreHideCar overwrites the first.
void GarageManager::HideCurrentCar() {
    hideShowedCar = currentShowedCar;
    if (currentShowedCar) currentShowedCar->SetActive(false);
    currentShowedCar.Reset();
    thisCar.Reset();
}

void GarageManager::RestoreHideCar() {
    if (currentShowedCar) engine::Destroy(currentShowedCar.Get());
    currentShowedCar.Reset();
    thisCar.Reset();
    if (engine::GameObject* hidden = hideShowedCar.Get()) {
        currentShowedCar = hidden;
        hidden->SetActive(true);
        // Only the object was put aside, so its BaseCar has to be looked up again. With nothing
        // put aside, the turntable ends up empty.
        thisCar = hidden->GetComponent<BaseCar>();
    }
    hideShowedCar.Reset();
}

// --- Lookups ---

PlayerCarData* GarageManager::GetCurrentRealCarData() const {
    if (!thisCar) return nullptr;
    // The link to the player's car is the model number alone, so a show car of a model the player
    // does not own finds no stored car.
    return CarUtility::GetCarPlayerDataByCarIndex(thisCar->GetCarBaseData().carIndex);
}

int GarageManager::GetCurrentCarPosIndex() const {
    const PlayerCarData* real = GetCurrentRealCarData();
    if (!real) return -1;
    return CarUtility::GetCarPosIndexByCarIndex(real->playerCarBaseData.carIndex);
}

// --- Looks ---

void GarageManager::ShowCarLicense(BaseCar* car) { CarUtility::ShowCarLicense(car); }

void GarageManager::ShowCarDescrible(bool show) {
    if (GarageUI::Instance)
        GarageUI::Instance->ShowCarDescriblePanel(show, thisCar ? &thisCar->GetCarBaseData() : nullptr);
}

void GarageManager::SetShowCarPaint(const CarPaint& carPaint) { CarUtility::SetCarMaterial(carPaint, thisCar.Get()); }

void GarageManager::SetShowCarWheelPaint(const CarPaint& carPaint) {
    if (!thisCar) return;
    for (const auto& wheel : thisCar->GetCarWheelMeshs()) CarUtility::SetWheelHubPaint(carPaint, wheel.Get());
}

void GarageManager::SetShowCarUnderLightColor(const CarPaint& carPaint) {
    // A car without an under-light material is left as it is.
    if (thisCar && thisCar->UnderLightMaterial)
        thisCar->UnderLightMaterial->set_color(CarUtility::GetUnderLightColor(carPaint));
}

// --- Gestures ---

void GarageManager::OnSwipe(const engine::Gesture& gesture) {
    GarageOrbitCamera* camera = GarageOrbitCamera::TheLookCarCamera();
    // Gestures are ignored while no car is on show, for example between HideCurrentCar and the
    // next build.
    if (currentShowedCar && mCanSwipeCar && camera) camera->OnSwipe(gesture);
}

void GarageManager::OnPinch(const engine::Gesture& gesture) {
    GarageOrbitCamera* camera = GarageOrbitCamera::TheLookCarCamera();
    if (currentShowedCar && mCanSwipeCar && camera) camera->OnPinch(gesture);
}

} // namespace DevAroridi

/*
 * Shows the two cars of the coming race while a scene loads in the background, and decides when
 * that scene may take over. Init resets the bar and the timer, places both models, aims the race
 * camera and fills in the two info blocks. SetAsyncOperation hands over the load with its
 * activation held back. Update then moves the bar, releases the activation once the bar is full
 * and the minimum time has passed, and raises the end event when the load is done.
 */
#include "game/ui/LoadingUI.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/data/CarBaseData.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/ui/BGUI.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarUtility.h"

namespace DevAroridi {

engine::SingleInstance<LoadingUI> LoadingUI::Instance;
std::function<engine::GameObject*(const CarBaseData&)> LoadingUI::CreateCarForUI;
std::function<engine::Transform*()> LoadingUI::RaceCamera;

namespace {

engine::GameObject* CreateModel(const CarBaseData& car, const engine::Vector3& position, float yaw) {
    // The hook may be unset or may return no model; the screen then goes on without that car.
    engine::GameObject* model = LoadingUI::CreateCarForUI ? LoadingUI::CreateCarForUI(car) : nullptr;
    if (!model) return nullptr;
    engine::Transform& t = model->transform();
    t.set_localPosition(position);
    t.set_localRotation(engine::Quaternion::Euler(6, yaw, 0));
    t.set_localScale(engine::Vector3::one);
    return model;
}

} // namespace

LoadingUI::LoadingUI() { Instance = this; }

void LoadingUI::Init() {
    if (!haveInit) {
        loadingSlider = &UIManager::RequireUI<engine::Slider>("LoadingSlider", &gameObject());
        haveInit = true;
    }
    // The lookup happens once, but the bar goes back to zero on each Init, since the screen can be
    // used for several loads.
    loadingSlider->set_value(0);
    if (BGUI::Instance) BGUI::Instance->HideBGAtOnce();

    GameDataManager& data = GameDataManager::Instance();
    // A second Init would otherwise leave the first pair of models behind.
    DestroyModels();
    // The rival on the right, the player on the left, turned towards each other.
    if (data.CurrentGhostPlayerCarData)
        ghostCar = CreateModel(*data.CurrentGhostPlayerCarData, {2.7f, 0.32f, 0}, -129.56f);
    if (const PlayerCarData* mine = data.GetCurrentPlayerCarData())
        myCar = CreateModel(mine->playerCarBaseData, {-2.7f, 0.32f, 0}, 129.56f);

    // The race camera looks at the two models.
    if (engine::Transform* camera = RaceCamera ? RaceCamera() : nullptr) {
        camera->set_localPosition({0, 0.78f, -5});
        camera->set_localRotation(engine::Quaternion::Euler(-2.759f, 0, 0));
    }

    if (const PlayerCarData* mine = data.GetCurrentPlayerCarData())
        FillPlayerInfo(mine->playerCarBaseData, "PlayerInfo1");
    else engine::Log::Warning("Loading screen: the player has no current car to show");
    if (data.CurrentGhostPlayerCarData) FillPlayerInfo(*data.CurrentGhostPlayerCarData, "PlayerInfo2");
    else engine::Log::Warning("Loading screen: no rival car is chosen");
    curLoadingTime = 0;
}

void LoadingUI::SetAsyncOperation(std::shared_ptr<engine::AsyncOperation> operation) {
    asyncOpLoading = std::move(operation);
    // Keeps the loaded scene from replacing this screen until Update sets the flag again.
    if (asyncOpLoading) asyncOpLoading->allowSceneActivation = false;
}

// The returned number is what RemoveLoadingEndEvent needs to cancel the subscription, so the
// caller has to keep it.
uint64_t LoadingUI::AddLoadingEndEvent(const engine::Object* owner, LoadingEndMethod method) {
    return loadingEndEvent.Subscribe(owner, std::move(method));
}

void LoadingUI::RemoveLoadingEndEvent(uint64_t subscription) { loadingEndEvent.Unsubscribe(subscription); }

void LoadingUI::FillPlayerInfo(const CarBaseData& car, const std::string& infoUIName) {
    const LocalizeManager& loc = LocalizeManager::Instance();
    ConfigFileManager& configs = ConfigFileManager::Instance();
    engine::GameObject& block = UIManager::RequireUI(infoUIName, &gameObject());

    const std::string name = CarUtility::GetCarName(car);
    // The power-and-torque calculation at factor 1, in horsepower.
    const int32_t horsepower = CarUtility::GetCarPowerHP(car);

    std::string model;
    const auto& carList = configs.GetCarListConfig();
    // The index is checked against the list before use; a car outside it leaves the model line
    // empty and the rest of the block is still filled in.
    if (car.carIndex < carList.size()) model = loc.Translate(carList[car.carIndex].carName);
    else engine::Log::Warning("Loading screen: car model " + std::to_string(car.carIndex) + " is not in the car list");

    UIManager::RequireUI<engine::Text>("name", &block).set_text(name);
    UIManager::RequireUI<engine::Text>("carType", &block).set_text(model);
    UIManager::RequireUI<engine::Text>("power", &block)
        .set_text(loc.Translate("power") + " " + std::to_string(horsepower));
}

void LoadingUI::Update() {
    if (!asyncOpLoading || !loadingSlider) return;
    const float progress = asyncOpLoading->progress();
    // With activation held back the progress stops short of 1, so reaching HeldProgress counts as
    // complete; otherwise the bar could not fill and the scene would not be released.
    const float target = progress >= HeldProgress ? 1.0f : progress;
    float value = loadingSlider->value();
    if (value < target) {
        // The bar moves by a fixed step per frame instead of jumping to the target, so a fast load
        // still fills it gradually. The value is read back because the slider may limit what it is
        // given.
        loadingSlider->set_value(value + SliderStep);
        value = loadingSlider->value();
    }
    if (value > FullValue) {
        // Both conditions are needed: a full bar before the minimum time keeps waiting, and so
        // does a bar that is still filling after it.
        if (curLoadingTime > minLoadingTime) asyncOpLoading->allowSceneActivation = true;
        if (asyncOpLoading->isDone()) {
            // Dropped before the event is raised, so the event fires once per load, and a listener
            // that starts another load does not have its new operation cleared here.
            asyncOpLoading.reset();
            loadingEndEvent.Invoke();
        }
    }
    // Time counts only while an operation is set, because Update returns early without one; the
    // wait before SetAsyncOperation does not shorten the minimum.
    curLoadingTime += engine::Time::deltaTime();
}

void LoadingUI::DestroyModels() {
    if (myCar) engine::Destroy(myCar.Get());
    if (ghostCar) engine::Destroy(ghostCar.Get());
    // Cleared along with the models, so a second call, such as OnDisable after Init has already
    // cleaned up, has nothing left to destroy.
    myCar = nullptr;
    ghostCar = nullptr;
}

// The models go whenever the screen is switched off, so showing it again needs another Init to
// bring them back.
void LoadingUI::OnDisable() { DestroyModels(); }

} // namespace DevAroridi

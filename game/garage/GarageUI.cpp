/*
 * Builds the garage's panels and shows one of them at a time. InitGarageUI finds the panels, adds
 * their components and lists them in allUIs, and Show uses the GarageUIType value as the index
 * into that list, so both orders must match. Before a switch, Show rebuilds the owned and
 * available model lists, which come from the player's cars and the configured car list. Without
 * player data Show does nothing.
 */
#include "game/garage/GarageUI.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/garage/CarPaintUI.h"
#include "game/garage/GarageAllCarsUI.h"
#include "game/garage/GarageCreateCarUI.h"
#include "game/garage/GarageFrontEnd.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageTuneUI.h"
#include "game/ui/BGUI.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace DevAroridi {

engine::SingleInstance<GarageUI> GarageUI::Instance;

void GarageUI::InitGarageUI() {
    Instance = this;
    engine::GameObject* self = &gameObject();
    // Cleared so that a second call starts at index 0 again; leftovers would shift the panels away
    // from their types.
    allUIs.clear();

    engine::GameObject& allCars = UIManager::RequireUI("AllCars", self);
    allUIs.push_back(&allCars);
    allCarsUI = allCars.AddComponent<GarageAllCarsUI>();
    allCarsUI->Init();

    engine::GameObject& createCar = UIManager::RequireUI("CreateCarUI", self);
    allUIs.push_back(&createCar);
    createCarUI = createCar.AddComponent<GarageCreateCarUI>();
    createCarUI->Init();

    engine::GameObject& tune = UIManager::RequireUI("TuneUI", self);
    allUIs.push_back(&tune);
    tuneUI = tune.AddComponent<GarageTuneUI>();
    tuneUI->Init();

    engine::GameObject& showCar = UIManager::RequireUI("ShowCarUI", self);
    allUIs.push_back(&showCar);
    showCarUI = showCar.AddComponent<GarageShowCarUI>();

    // Left out of allUIs, so Show never switches the picker; it ends up inactive until something
    // opens it.
    engine::GameObject& paint = UIManager::RequireUI("CarPaintUI", self);
    paint.SetActive(true);
    paint.AddComponent<CarPaintUI>()->Init();
    paint.SetActive(false);

    InitCarDescribePanel();
}

void GarageUI::InitCarDescribePanel() {
    engine::GameObject* self = &gameObject();
    carName = &UIManager::RequireUI<engine::Text>("CarNameTxt", self);
    carPower = &UIManager::RequireUI<engine::Text>("PowerTxt", self);
    carTorque = &UIManager::RequireUI<engine::Text>("TorqueTxt", self);
    hundredTime = &UIManager::RequireUI<engine::Text>("HundredTimeTxt", self);
    weight = &UIManager::RequireUI<engine::Text>("WeightTxt", self);
    driveType = &UIManager::RequireUI<engine::Text>("DriveTypeTxt", self);
}

void GarageUI::Show(GarageUIType type) {
    if (!GameDataManager::Instance().MyPlayer) return;
    InitAvailableCars();
    const int chosen = static_cast<int>(type);
    for (int i = 0; i < static_cast<int>(allUIs.size()); ++i) {
        engine::GameObject* ui = allUIs[static_cast<size_t>(i)].Get();
        if (!ui) continue;
        // The loop runs in list order, so the chosen panel's Show runs before the panels after it
        // are switched off.
        ui->SetActive(i == chosen);
        if (i != chosen) continue;
        switch (type) {
        case GarageUIType::AllCars:
            if (allCarsUI) allCarsUI->Show(true);
            break;
        case GarageUIType::CreateCar:
            if (createCarUI) createCarUI->Show(true);
            break;
        case GarageUIType::TuneCar:
            if (tuneUI) tuneUI->Show(true);
            break;
        case GarageUIType::ShowMyCar:
            if (showCarUI) showCarUI->Show(true);
            break;
        }
    }
}

void GarageUI::InitAvailableCars() {
    // Both lists are emptied before the player check, so without a player they are empty rather
    // than stale. With models 0 to 3 configured and 1 and 3 owned, the available list becomes 0,
    // 2.
    avilableCarIndex.clear();
    ownedCarIndex.clear();
    const auto& player = GameDataManager::Instance().MyPlayer;
    if (!player) return;
    for (const PlayerCarData& car : player->OwnCars) ownedCarIndex.push_back(car.playerCarBaseData.carIndex);
    for (const CarItem& item : ConfigFileManager::Instance().GetCarListConfig()) {
        const auto model = static_cast<uint16_t>(item.carIndex);
        if (std::find(ownedCarIndex.begin(), ownedCarIndex.end(), model) == ownedCarIndex.end())
            avilableCarIndex.push_back(model);
    }
}

// Takes a model index, not a slot, and does nothing for a model the player does not own.
void GarageUI::ShowCar(int carIndex) {
    GarageManager* garage = GarageManager::Instance;
    const PlayerCarData* owned = CarUtility::GetCarPlayerDataByCarIndex(carIndex);
    if (!garage || !owned) return;
    garage->StartCoroutine(garage->_LoadShowCar(owned->playerCarBaseData, true, true, true));
}

void GarageUI::ShowCarDescriblePanel(bool show, const CarBaseData* carData) {
    if (carName) carName->gameObject().SetActive(show);
    if (!show || !carData) return;
    ConfigFileManager& configs = ConfigFileManager::Instance();
    const auto& list = configs.GetCarListConfig();
    // carIndex is a position in the car list here; one past the end leaves the texts as they were.
    if (carData->carIndex >= list.size()) return;
    const CarItem& item = list[carData->carIndex];
    const CarData& model = configs.GetCarConfig(item.carConfigName);
    if (carName) carName->set_text(LocalizeManager::Instance().Translate(item.carName));

    float power = 0, torque = 0;
    CarUtility::CalculatePowerAndTorque(*carData, model.TorquePowerRatio, power, torque);
    // The added 0.1 keeps a value just under a whole number from losing one when cut: 299.95
    // becomes 300.05 and shows as 300, while 299.5 still shows as 299. Torque and weight get the
    // same.
    if (carPower) carPower->set_text(std::to_string(static_cast<int>(power / CarUtility::HPToPower + 0.1f)) + "HP");
    if (carTorque) carTorque->set_text(std::to_string(static_cast<int>(torque + 0.1f)) + "NM");
    const CarBodyConfig* body = model.GetBodyConfig(carData->usedBody);
    // A body index the model doesn't have falls back to body 0; if that is missing too, the weight
    // text stays unchanged.
    if (!body) body = model.GetBodyConfig(0);
    if (weight && body) weight->set_text(std::to_string(static_cast<int>(body->Mass + 0.1f)));
    if (driveType) driveType->set_text(std::to_string(model.DriveType));
}

void GarageUI::OnEnable() {
    GameDataManager& data = GameDataManager::Instance();
    if (data.MyPlayer) {
        // A player without a car goes straight to the create-car panel; for a player with one, no
        // panel is switched here.
        if (!data.MyPlayerHaveCar()) Show(GarageUIType::CreateCar);
        if (BGUI::Instance) BGUI::Instance->HideBGAtOnce();
    }
    if (GarageManager::Instance) GarageManager::Instance->mCanSwipeCar = true;
}

void GarageShowCarUI::Show(bool show) {
    gameObject().SetActive(show);
    if (!show) return;
    if (GarageUI::Instance) {
        GarageUI::Instance->InitAvailableCars();
        if (const PlayerCarData* current = GameDataManager::Instance().GetCurrentPlayerCarData())
            GarageUI::Instance->ShowCar(current->playerCarBaseData.carIndex);
    }
    GarageFrontEnd::ShowReturnButton(false, nullptr);
}

} // namespace DevAroridi

/*
 * Runs the dealer screen, where a position in GarageUI's list of models on offer decides what is
 * shown. Show refills that list, resets the position and calls RefreshCar, which puts the model on
 * the turntable through GarageManager and fills in the texts, price and buttons. Next and Previous
 * move the position and refresh again. The colour picker reports into currentCarPaint, and
 * OnCreateCar sends that paint with the model on show. Init has to run before Show, since it finds
 * the widgets the other methods fill.
 */
#include "game/garage/GarageCreateCarUI.h"

#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/StringFormat.h"
#include "game/garage/CarPaintUI.h"
#include "game/garage/GarageFrontEnd.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageRequests.h"
#include "game/garage/GarageUI.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/UtilityUI.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace DevAroridi {

engine::SingleInstance<GarageCreateCarUI> GarageCreateCarUI::Instance;

void GarageCreateCarUI::Init() {
    Instance = this;
    engine::GameObject* self = &gameObject();
    engine::Button& next = UIManager::RequireUI<engine::Button>("NextCar", self);
    next.onClick.AddListener(this, [this] { NextCar(); });
    NextCarButton = &next.gameObject();
    engine::Button& previous = UIManager::RequireUI<engine::Button>("PreviousCar", self);
    previous.onClick.AddListener(this, [this] { PreviousCar(); });
    PreviousCarButton = &previous.gameObject();
    engine::Button& create = UIManager::RequireUI<engine::Button>("CreateCar", self);
    create.onClick.AddListener(this, [this] { OnCreateCar(); });
    CreateCarButton = &create.gameObject();
    moneyCostText = &UIManager::RequireUI<engine::Text>("MoneyCost", &create.gameObject());
    yourNameField = &UIManager::RequireUI<engine::InputField>("InputFieldForCarName", self);
    CarNameText = &UIManager::RequireUI<engine::Text>("CarNameText", self);
    CarPowerText = &UIManager::RequireUI<engine::Text>("CarPowerText", self);
    CarDriveTypeText = &UIManager::RequireUI<engine::Text>("CarDriveTypeText", self);
}

void GarageCreateCarUI::Show(bool show) {
    gameObject().SetActive(show);
    if (show) {
        // The position goes back to 0 along with the list refill below; an old position could
        // point past the end of a list that has become shorter.
        selectedCarPositionIndex = 0;
        const bool haveCar = GameDataManager::Instance().MyPlayerHaveCar();
        if (haveCar) GarageFrontEnd::ShowReturnButton(true, [this] { OnCancelCreateCar(); });
        else GarageFrontEnd::ShowReturnButton(false, nullptr);
        if (GarageUI::Instance) GarageUI::Instance->InitAvailableCars();
        if (yourNameField) yourNameField->set_text("");
        // RefreshCar loads no car when the list is empty, so the previous screen's car is taken
        // off the turntable here. Both references are cleared because they name the same car.
        if (GarageManager* garage = GarageManager::Instance; garage && garage->currentShowedCar) {
            engine::Destroy(garage->currentShowedCar.Get());
            garage->currentShowedCar.Reset();
            garage->thisCar.Reset();
        }
        RefreshCar();
        // Comes after RefreshCar, which decides whether the Next button the guide points at is
        // active.
        if (!haveCar) GarageFrontEnd::ShowRookieGuide(5, NextCarButton.Get(), false);
    }
    if (CarPaintUI::Instance)
        CarPaintUI::Instance->Show(
            show, [this](const CarPaint& p) { OnCarPaintChanged(p); }, false, nullptr);
}

// The bounds check also covers an empty list, where position 0 is already out of range. With the
// list {2, 5}, position 1 gives model 5 and position 2 gives -1.
int GarageCreateCarUI::SelectedModel() const {
    if (!GarageUI::Instance) return -1;
    const auto& models = GarageUI::Instance->avilableCarIndex;
    if (selectedCarPositionIndex < 0 || static_cast<size_t>(selectedCarPositionIndex) >= models.size()) return -1;
    return models[static_cast<size_t>(selectedCarPositionIndex)];
}

void GarageCreateCarUI::RefreshCar() {
    const int model = SelectedModel();
    const int count = GarageUI::Instance ? static_cast<int>(GarageUI::Instance->avilableCarIndex.size()) : 0;
    if (model >= 0) {
        const LocalizeManager& loc = LocalizeManager::Instance();
        const CarItem& item = ConfigFileManager::Instance().GetCarListConfig().at(static_cast<size_t>(model));
        const CarData& data = ConfigFileManager::Instance().GetCarConfig(item.carConfigName);
        // Each refresh starts from the model's stock paint, so a colour picked for the previous
        // model is dropped when the player steps on.
        currentCarPaint = CarUtility::CopyCarPaint(data.StockCarPaint);
        GarageManager* garage = GarageManager::Instance;
        if (garage) garage->LoadDefaultShowCar(model, true);
        if (CarNameText) CarNameText->set_text(loc.Translate(item.carName));
        // LoadDefaultShowCar builds the car at once unless the garage scene is still loading.
        // Until then thisCar is empty, and the power comes from the model's stock record instead.
        const CarBaseData& shown =
            garage && garage->thisCar ? garage->thisCar->GetCarBaseData() : CarUtility::GetDefaultCarBaseData(model);
        if (CarPowerText)
            CarPowerText->set_text(StringFormat(loc.Translate("powerHP"), CarUtility::GetCarPowerHP(shown)));
        const char* drive = data.DriveType == 0 ? "frontDrive" : data.DriveType == 1 ? "rearDrive" : "fourDrive";
        if (CarDriveTypeText) CarDriveTypeText->set_text(loc.Translate(drive));
        if (moneyCostText) UtilityUI::SetPriceText(*moneyCostText, GetCurrentSelectCarPrice(), true);
    }
    // The player who owns every model has nothing to step through or buy.
    if (CreateCarButton) CreateCarButton->SetActive(model >= 0);
    if (PreviousCarButton) PreviousCarButton->SetActive(count > 0);
    if (NextCarButton) NextCarButton->SetActive(count > 0);
    // With no model the block above was skipped, so texts left over from the last one are cleared
    // here.
    if (count == 0) {
        if (CarNameText) CarNameText->set_text("");
        if (CarPowerText) CarPowerText->set_text("");
        if (CarDriveTypeText) CarDriveTypeText->set_text("");
        return;
    }
    if (selectedCarPositionIndex >= count - 1) {
        if (NextCarButton) NextCarButton->SetActive(false);
    } else if (selectedCarPositionIndex == 0) {
        if (PreviousCarButton) PreviousCarButton->SetActive(false);
    }
}

void GarageCreateCarUI::NextCar() {
    const int count = GarageUI::Instance ? static_cast<int>(GarageUI::Instance->avilableCarIndex.size()) : 0;
    // With an empty list count - 1 is -1, so position 0 does not move and only the click sounds.
    if (selectedCarPositionIndex < count - 1) {
        ++selectedCarPositionIndex;
        RefreshCar();
    }
    SoundPlayer::PlayClickButtonSoundBig();
}

void GarageCreateCarUI::PreviousCar() {
    if (selectedCarPositionIndex > 0) {
        --selectedCarPositionIndex;
        RefreshCar();
    }
    SoundPlayer::PlayClickButtonSoundBig();
}

uint32_t GarageCreateCarUI::GetCurrentSelectCarPrice() const {
    const int model = SelectedModel();
    return model >= 0 ? CommonUtility::GetCarPrice(model) : 0;
}

void GarageCreateCarUI::OnCreateCar() {
    const int model = SelectedModel();
    if (model < 0) return;
    const uint32_t price = GetCurrentSelectCarPrice();
    // The name is given later through the car name dialog; the field's text is not sent.
    const CarPaint paint = currentCarPaint;
    // Model and paint are captured by value, because the confirmation may run this later, when the
    // position or currentCarPaint could have changed. The 16-bit cast relies on the check for a
    // negative model above.
    auto create = [model, paint] { GarageRequests::RequestCreateCar(static_cast<uint16_t>(model), "", paint); };
    GameDataManager& data = GameDataManager::Instance();
    if (data.MyPlayerHaveCar()) {
        if (ActionConfirmUI* confirm = ActionConfirmUI::GetInstance())
            confirm->Show(ActionType::BuyItem, {}, price, create, true, nullptr);
    } else if (data.IsMoneyEnough(price, true)) {
        create();
    }
}

void GarageCreateCarUI::OnCancelCreateCar() {
    if (GarageUI::Instance) GarageUI::Instance->Show(GarageUIType::AllCars);
}

void GarageCreateCarUI::OnCarPaintChanged(const CarPaint& paint) {
    // OnCreateCar sends currentCarPaint, so it has to change together with the show car;
    // recolouring only the car would buy it in the old paint.
    currentCarPaint = CarUtility::CopyCarPaint(paint);
    if (GarageManager::Instance) GarageManager::Instance->SetShowCarPaint(currentCarPaint);
}

void GarageCreateCarUI::OnDisable() {
    // Passing no call-back replaces the one from Show, which captured this screen.
    if (CarPaintUI::Instance) CarPaintUI::Instance->Show(false, nullptr, false, nullptr);
}

} // namespace DevAroridi

/*
 * Shows the player's owned cars as a row of slots cloned from a hidden template, and tracks which
 * one is selected. Init has to run before Show, which settles the selection and then rebuilds the
 * row. A slot copies its car record, has the car rendered into its image and writes clicks back to
 * the screen through Instance. Selecting a car only changes what the garage shows; using it
 * changes the player's data and sends a request. Disabling the screen destroys the slots and
 * forgets the selected car.
 */
#include "game/garage/GarageAllCarsUI.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/garage/GarageFrontEnd.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageRequests.h"
#include "game/garage/GarageUI.h"
#include "game/garage/MeshToTextureGenerator.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace DevAroridi {

engine::SingleInstance<GarageAllCarsUI> GarageAllCarsUI::Instance;

namespace {

// Takes a place in OwnCars, which is not the same as carIndex, the car's place in the configured
// car list. The pointer refers into the vector and is good only until OwnCars changes size.
const PlayerCarData* OwnedCarAt(int position) {
    const auto& player = GameDataManager::Instance().MyPlayer;
    if (!player || position < 0 || static_cast<size_t>(position) >= player->OwnCars.size()) return nullptr;
    return &player->OwnCars[static_cast<size_t>(position)];
}

} // namespace

void GarageAllCarsUI::Init() {
    Instance = this;
    engine::GameObject* self = &gameObject();
    carSlotTemplate = &UIManager::RequireUI("CarSlotTemplate", self);
    carSlotTemplate->SetActive(false);
    engine::Button& add = UIManager::RequireUI<engine::Button>("AddCarTemplate", self);
    add.onClick.AddListener(this, [this] { OnCreateNewCar(); });
    addCarTemplate = &add.gameObject();
    engine::Button& use = UIManager::RequireUI<engine::Button>("UseThisCar", self);
    use.onClick.AddListener(this, [this] { OnUseThisCar(); });
    useThisCarButton = &use.gameObject();
    UIManager::RequireUI<engine::Button>("TuneCar", self).onClick.AddListener(this, [this] { OnTuneCar(); });
}

void GarageAllCarsUI::Show(bool show) {
    gameObject().SetActive(show);
    if (!show) return;
    GarageFrontEnd::ShowReturnButton(true, nullptr);
    if (GarageUI::Instance) GarageUI::Instance->InitAvailableCars();
    // A negative index means nothing is selected, as after OnDisable, so the screen then starts
    // from the player's last selected car. An existing selection is kept.
    if (currentSelectCarIndex < 0) {
        const auto& player = GameDataManager::Instance().MyPlayer;
        if (player) InitCurrentCarPos(player->LastSelectedCar);
    }
    // Has to follow the choice above, because slots compare themselves with the selected position
    // while they are being built.
    InitAllCarUI();
}

void GarageAllCarsUI::InitCurrentCarPos(uint8_t initSelectCarPosIndex) {
    currentSelectCarPosIndex = initSelectCarPosIndex;
    const PlayerCarData* car = OwnedCarAt(initSelectCarPosIndex);
    currentSelectCarIndex = car ? car->playerCarBaseData.carIndex : -1;
}

void GarageAllCarsUI::DestroySlots() {
    for (const auto& slot : allCarSlots)
        if (slot) engine::Destroy(slot.Get());
    allCarSlots.clear();
}

void GarageAllCarsUI::InitAllCarUI() {
    // Done before the early return, so a missing player leaves an empty row and not old slots.
    DestroySlots();
    const auto& player = GameDataManager::Instance().MyPlayer;
    if (!player || !carSlotTemplate) return;
    // Cleared before slots are made, because the selected one clicks itself during its Init.
    UISlot::ClearState();
    engine::Transform* parent = carSlotTemplate->transform().parent();
    for (size_t p = 0; p < player->OwnCars.size(); ++p) {
        engine::GameObject* slot = engine::Instantiate(carSlotTemplate.Get(), parent);
        // The template is inactive and the clone is made from it, so the slot is switched on
        // explicitly.
        slot->SetActive(true);
        slot->transform().set_localScale(engine::Vector3::one);
        allCarSlots.push_back(slot);
        // The record is copied: a slot keeps the car as it was when the row was built.
        const CarBaseData record = player->OwnCars[p].playerCarBaseData;
        slot->AddComponent<GarageCarSlot>()->Init(record, static_cast<uint8_t>(p));
    }
    // The new slots were added after this button was, so it is moved behind them to close the row.
    if (addCarTemplate) addCarTemplate->transform().SetAsLastSibling();
}

void GarageAllCarsUI::OnTuneCar() {
    if (GarageUI::Instance) GarageUI::Instance->Show(GarageUIType::TuneCar);
    SoundPlayer::PlayClickButtonSoundBig();
}

void GarageAllCarsUI::OnCreateNewCar() {
    if (GarageUI::Instance) GarageUI::Instance->Show(GarageUIType::CreateCar);
}

PlayerCarData* GarageAllCarsUI::GetCurrentPlayerCarData() const {
    // OwnedCarAt serves readers and returns a const pointer; the cast gives callers a record they
    // can edit. It is null when the position has no car.
    return const_cast<PlayerCarData*>(OwnedCarAt(currentSelectCarPosIndex));
}

void GarageAllCarsUI::OnDisable() {
    DestroySlots();
    currentSelectCarIndex = -1;
}

// --- One slot ---

void GarageCarSlot::Init(const CarBaseData& record, uint8_t carPosIndex) {
    carBaseData = record;
    CarPosIndex = carPosIndex;
    InitSlot();
    const auto& list = ConfigFileManager::Instance().GetCarListConfig();
    if (text && carBaseData.carIndex < list.size())
        text->set_text(LocalizeManager::Instance().Translate(list[carBaseData.carIndex].carName));
    RenderTextureImage = &UIManager::RequireUI<engine::RawImage>("RenderTextureImage", &gameObject());
    // Uses the image found on the line above and the record copied at the start, so both must be
    // set by now.
    CreateCarOnUI();
    // Replays a click on the slot at the selected position, so the show car and the highlight
    // match the rebuilt row.
    if (GarageAllCarsUI::Instance && CarPosIndex == GarageAllCarsUI::Instance->currentSelectCarPosIndex) OnClick();
    // Levels count from zero in the data, so GhostLevel 0 reads LVL1.
    UIManager::RequireUI<engine::Text>("CarLevelText", &gameObject())
        .set_text("LVL" + std::to_string(carBaseData.GhostLevel + 1));
    UIManager::RequireUI<engine::Text>("CarPowerText", &gameObject())
        .set_text(LocalizeManager::Instance().Translate("power") + " " +
                  std::to_string(CarUtility::GetCarPowerHP(carBaseData)));
}

void GarageCarSlot::CreateCarOnUI() {
    BaseCar* car = GarageManager::CreateCarForUI(carBaseData);
    // Without a car the slot stays in the row and simply gets no picture.
    if (!car) return;
    engine::Transform& t = car->transform();
    t.set_localPosition(engine::Vector3(0, -50, -300));
    t.set_localRotation(engine::Quaternion::Euler(0, -180, 0));
    t.set_localScale(engine::Vector3(95, 95, 95));
    MeshToTextureGenerator::Render(RenderTextureImage.Get(), &car->gameObject(), true);
}

void GarageCarSlot::OnClick() {
    if (GarageUI::Instance) GarageUI::Instance->ShowCar(carBaseData.carIndex);
    // Comes after ShowCar so that thisCar is read once the requested car has been shown.
    if (GarageManager* garage = GarageManager::Instance) garage->ShowCarLicense(garage->thisCar.Get());
    if (GarageAllCarsUI* screen = GarageAllCarsUI::Instance) {
        screen->currentSelectCarIndex = carBaseData.carIndex;
        screen->currentSelectCarPosIndex = CarPosIndex;
    }
    UISlot::OnClick();
}

bool GarageCarSlot::IsUsed() {
    const PlayerCarData* driven = GameDataManager::Instance().GetCurrentPlayerCarData();
    return driven && driven->playerCarBaseData.carIndex == carBaseData.carIndex;
}

void GarageCarSlot::OnUseThisSlot() {
    UISlot::OnUseThisSlot();
    GameDataManager& data = GameDataManager::Instance();
    // Choosing the car already in use sends no notification and no request.
    if (!data.MyPlayer || CarPosIndex == data.MyPlayer->LastSelectedCar) return;
    // Written before the notification, so listeners that read the player's data find the new
    // position.
    data.MyPlayer->LastSelectedCar = CarPosIndex;
    data.NotifyPlayerDataChanged();
    GarageRequests::UseThisCar(CarPosIndex);
}

void GarageCarSlot::OnDestroy() {
    // Slots are rebuilt whenever the screen is shown, so without this release their render
    // textures would pile up.
    MeshToTextureGenerator::Release(MeshToTextureGenerator::ImageRenderTexture(RenderTextureImage.Get()));
}

} // namespace DevAroridi

/*
 * Runs the tuning screen as a menu, its panels and one pending change. A picked part or colour
 * goes through OnTuneCar, which prices it, lets CheckTune decide whether it can be confirmed, and
 * either shows the Confirm and Cancel buttons or clears the pending state. OnConfirmTune sends the
 * change after the spending dialog, and RefreshTunedCar handles the outcome. ShowBeforeTunedCar
 * undoes previews by loading the show car again. The paint panel and the picker's callback share
 * currentTuneType, so it must be set before a colour arrives. Init must run first, as it finds the
 * widgets the rest uses.
 */
#include "game/garage/GarageTuneUI.h"

#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/Utility.h"
#include "game/garage/CarPaintUI.h"
#include "game/garage/DecalPaintUI.h"
#include "game/garage/DecalSystem.h"
#include "game/garage/GarageAllCarsUI.h"
#include "game/garage/GarageFrontEnd.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageUI.h"
#include "game/garage/TuneItemButton.h"
#include "game/garage/UpgradeAndTuneCar.h"
#include "game/net/NetHelper.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/UtilityUI.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace DevAroridi {

engine::SingleInstance<GarageTuneUI> GarageTuneUI::Instance;

namespace {

PlayerCarData* RealCar() {
    return GarageManager::Instance ? GarageManager::Instance->GetCurrentRealCarData() : nullptr;
}

BaseCar* ShowCar() { return GarageManager::Instance ? GarageManager::Instance->thisCar.Get() : nullptr; }

bool Contains(const std::vector<uint8_t>& list, uint8_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

void HidePicker() {
    if (CarPaintUI::Instance) CarPaintUI::Instance->Show(false, nullptr, false, nullptr);
}

// Request 108 with the value in its JSON form; true when the network manager took it.
bool SendTune(TuneType type, uint8_t slot, const TuneParam& param) {
    // The branch is picked while compiling, once per alternative, because an empty value has to go
    // out as nullptr rather than as a monostate.
    return std::visit(
        [&](const auto& value) {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::monostate>) return NetHelper::RequestTuneCar(type, slot, nullptr);
            else return NetHelper::RequestTuneCar(type, slot, value);
        },
        param);
}

// The part indexes of a row: what the car owns and what the model offers, in order.
std::vector<uint8_t> PartIndexes(const std::vector<uint8_t>& owned, size_t modelCount) {
    // Owned parts outside the model's range are dropped and repeats skipped. With owned {4, 1, 9}
    // and 5 model parts, the first loop gives 4, 1, the second adds 0, 2, 3, and sorting leaves 0
    // to 4.
    std::vector<uint8_t> indexes;
    for (uint8_t part : owned)
        if (part < modelCount && !Contains(indexes, part)) indexes.push_back(part);
    for (size_t i = 0; i < modelCount; ++i)
        if (!Contains(indexes, static_cast<uint8_t>(i))) indexes.push_back(static_cast<uint8_t>(i));
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

} // namespace

void GarageTuneUI::Init() {
    Instance = this;
    InitTuneTypesUI();
    engine::GameObject* self = &gameObject();
    engine::Button& cancel = UIManager::RequireUI<engine::Button>("CancelTune", self);
    cancel.onClick.AddListener(this, [this] { OnCancelTune(); });
    cancelTune = &cancel.gameObject();
    engine::Button& confirm = UIManager::RequireUI<engine::Button>("ConfirmTune", self);
    confirm.onClick.AddListener(this, [this] { OnConfirmTune(); });
    ConfirmTune = &confirm.gameObject();
    paintImageOnConfirm = &UIManager::RequireUI("ImagePaint", ConfirmTune.Get());
    tuneImageOnConfirm = &UIManager::RequireUI("ImageTune", ConfirmTune.Get());
    // MoneyCost is also the name of the unlock button's price text, so the search has to start at
    // this button.
    TunePriceText = &UIManager::RequireUI<engine::Text>("MoneyCost", ConfirmTune.Get());
    PaintUI = &UIManager::RequireUI("PaintUI", self);
    tuneCarPaintsUI = PaintUI->AddComponent<TuneCarPaintsUI>();
    OnLeaveOneTune();
}

void GarageTuneUI::InitTuneTypesUI() {
    engine::GameObject* self = &gameObject();
    TuneTypes = &UIManager::RequireUI("TuneTypes", self);
    auto bind = [&](const char* name, void (GarageTuneUI::*entry)()) {
        UIManager::RequireUI<engine::Button>(name, TuneTypes.Get()).onClick.AddListener(this, [this, entry] {
            (this->*entry)();
        });
    };
    bind("UpgradeItem", &GarageTuneUI::OnClickUpgradeCar);
    bind("PaintItem", &GarageTuneUI::OnClickPaintCar);
    bind("DecalItem", &GarageTuneUI::OnDecalCar);
    bind("TunePartsItem", &GarageTuneUI::OnChangeCarParts);
    UpgradeCarUI = &UIManager::RequireUI("UpgradeCarUI", self);
    upgradeAndTuneCar = UpgradeCarUI->AddComponent<UpgradeAndTuneCar>();
    DecalUI = &UIManager::RequireUI("DecalUI", self);
    TunePartsUI = &UIManager::RequireUI("TunePartsUI", self);
    engine::Button& unlock = UIManager::RequireUI<engine::Button>("UnlockTunePart", TunePartsUI.Get());
    unlock.onClick.AddListener(this, [this] { OnUnlockPart(); });
    unlockButton = &unlock.gameObject();
    unlockPriceText = &UIManager::RequireUI<engine::Text>("MoneyCost", unlockButton.Get());
}

void GarageTuneUI::Show(bool show) {
    gameObject().SetActive(show);
    if (!show) return;
    // Reset before OnLeaveOneTune, which chooses the return action by this flag.
    IsTuneBackToMainUI = false;
    ShowBeforeTunedCar();
    if (GarageUI::Instance) GarageUI::Instance->InitAvailableCars();
    OnLeaveOneTune();
    // Has to follow OnLeaveOneTune: ClearTuneState sets Return to go back to the tuning menu, and
    // in the menu itself it must lead to all cars.
    GarageFrontEnd::ShowReturnButton(true, [this] { OnReturnToAllCars(); });
    HidePicker();
    CurrentCarPosIndex = GarageManager::Instance ? GarageManager::Instance->GetCurrentCarPosIndex() : -1;
}

void GarageTuneUI::ShowBeforeTunedCar() {
    GarageManager* garage = GarageManager::Instance;
    if (!garage) return;
    // The height is read from the car standing now, before the load started below can replace it.
    if (BaseCar* car = garage->thisCar.Get()) DecalPaintUI::lastCarLocalHeight = car->transform().localPosition().y;
    const PlayerCarData* real = garage->GetCurrentRealCarData();
    if (!real) return;
    garage->StartCoroutine(garage->_LoadShowCar(Utility::DeepCopyObject(real->playerCarBaseData), true, true, true));
}

// --- Menu and panels ---

void GarageTuneUI::ShowReturnButtonForPanel() {
    if (IsTuneBackToMainUI) GarageFrontEnd::ShowReturnButton(true, nullptr);
    else GarageFrontEnd::ShowReturnButton(true, [this] { ReturnToSelectTuneType(); });
}

// Drops the pending change but neither the chosen type nor the preview on the car; callers that
// want the old look back also call ShowBeforeTunedCar.
void GarageTuneUI::ClearTuneState() {
    currentTuneParam = std::monostate{};
    canTune = false;
    SetActive(ConfirmTune, false);
    SetActive(cancelTune, false);
    ShowReturnButtonForPanel();
}

// The counterpart of ClearTuneState: Return gives way to Confirm and Cancel while a change is
// pending. A decal shows the paint image on Confirm, a wheel the tune image.
void GarageTuneUI::SetTuneEnable() {
    SetActive(ConfirmTune, true);
    SetActive(cancelTune, true);
    GarageFrontEnd::ShowReturnButton(false, nullptr);
    const bool paintKind = currentTuneType == TuneType::Paint || currentTuneType == TuneType::WheelHubPaint ||
                           currentTuneType == TuneType::Decal || currentTuneType == TuneType::UnderLightColor;
    SetActive(paintImageOnConfirm, paintKind);
    SetActive(tuneImageOnConfirm, !paintKind);
}

void GarageTuneUI::HidePanels() {
    SetActive(UpgradeCarUI, false);
    SetActive(DecalUI, false);
    SetActive(TunePartsUI, false);
    SetActive(PaintUI, false);
}

void GarageTuneUI::OnLeaveOneTune() {
    SetActive(TuneTypes, true);
    ClearTuneState();
    HidePanels();
}

// Closes all panels, so each menu entry calls this before opening its own.
void GarageTuneUI::OnEnterOneTune() {
    SetActive(TuneTypes, false);
    ClearTuneState();
    HidePanels();
    HidePicker();
}

void GarageTuneUI::OnClickUpgradeCar() {
    OnEnterOneTune();
    SetActive(UpgradeCarUI, true);
    if (upgradeAndTuneCar) upgradeAndTuneCar->Show();
    SoundPlayer::PlayClickButtonSoundBig();
}

void GarageTuneUI::OnClickPaintCar() {
    OnEnterOneTune();
    SetActive(PaintUI, true);
    if (tuneCarPaintsUI) tuneCarPaintsUI->Show();
    // The picker reports into OnCarPaintChanged, which applies the colour to whatever
    // currentTuneType names at that time.
    if (CarPaintUI::Instance)
        CarPaintUI::Instance->Show(
            true, [this](const CarPaint& p) { OnCarPaintChanged(p); }, false, nullptr);
    SoundPlayer::PlayClickButtonSoundBig();
}

void GarageTuneUI::OnDecalCar() {
    OnEnterOneTune();
    SetActive(DecalUI, true);
    if (!decalPaintUI && DecalUI) {
        // A component already on the panel is reused; one is added only when there is none, and
        // the reference is kept for later visits.
        decalPaintUI = DecalUI->GetComponent<DecalPaintUI>();
        if (!decalPaintUI) decalPaintUI = DecalUI->AddComponent<DecalPaintUI>();
    }
    if (decalPaintUI) decalPaintUI->Show();
    SoundPlayer::PlayClickButtonSoundBig();
}

void GarageTuneUI::OnChangeCarParts() {
    // Done once, on the first visit; until then CarPartUITemplate is null and InitTuneItemsUI has
    // nothing to copy.
    if (!haveInitChangePartsUI) InitTunePartTypeUI();
    OnEnterOneTune();
    if (TunePartsTypeButton::wheelTypeButton) TunePartsTypeButton::wheelTypeButton->OnClick();
    SetActive(TunePartsUI, true);
    ClearTuneState();
    SetActive(unlockButton, false);
    SoundPlayer::PlayClickButtonSoundBig();
}

void GarageTuneUI::InitTunePartTypeUI() {
    TuneItems = &UIManager::RequireUI("TuneItems", TunePartsUI.Get());
    TuneTypeButtonTemplate = &UIManager::RequireUI("TunePartTypeTemplate", TunePartsUI.Get());
    // The templates stay hidden and serve only for copying, so each copy has to be switched on
    // itself.
    TuneTypeButtonTemplate->SetActive(false);
    CarPartUITemplate = &UIManager::RequireUI("PartsItemTemplate", TuneItems.Get());
    CarPartUITemplate->SetActive(false);
    engine::Transform* parent = TuneTypeButtonTemplate->transform().parent();
    for (TuneType type : {TuneType::Wheel, TuneType::Hood, TuneType::Spoiler, TuneType::UnderLight}) {
        engine::GameObject* tab = engine::Instantiate(TuneTypeButtonTemplate.Get(), parent);
        tab->SetActive(true);
        tab->transform().set_localPosition(engine::Vector3::one);
        tab->transform().set_localScale(engine::Vector3::one);
        tab->AddComponent<TunePartsTypeButton>()->Init(type);
    }
    haveInitChangePartsUI = true;
}

void GarageTuneUI::OnClickTunePartType(TuneType type) {
    InitTuneItemsUI(type);
    ClearTuneState();
}

void GarageTuneUI::InitTuneItemsUI(TuneType type) {
    // The old row is destroyed and the slot state cleared before the new row is built, even when
    // no real car is found and the row stays empty.
    for (const auto& item : tuneItems)
        if (item) engine::Destroy(item.Get());
    tuneItems.clear();
    UISlot::ClearState();
    const PlayerCarData* real = RealCar();
    if (!real || !CarPartUITemplate) return;
    const CarData& model = CarUtility::GetCarConfigByCarIndex(real->playerCarBaseData.carIndex);
    const OwnedCarParts& owned = real->ownCarParts;

    std::vector<uint8_t> indexes;
    switch (type) {
    case TuneType::Wheel:
        // The first owned wheel, then the whole custom list as it stands (repeats kept).
        if (!owned.wheels.empty()) indexes.push_back(owned.wheels.front());
        // With front wheel 7 and a custom list of {2, 7}, the row reads 7, 2, 7.
        for (int32_t wheel : ConfigFileManager::Instance().GetCustomWheelsList())
            indexes.push_back(static_cast<uint8_t>(wheel));
        break;
    // Spoilers and hoods list the model's whole range, owned or not; CheckTune later tells the two
    // apart.
    case TuneType::Spoiler: indexes = PartIndexes(owned.Spoilers, model.SpoilerPartsConfig.size()); break;
    case TuneType::Hood: indexes = PartIndexes(owned.Hoods, model.HoodPartsConfig.size()); break;
    case TuneType::UnderLight: indexes = {0, 1}; break;
    default: return;
    }

    engine::Transform* parent = CarPartUITemplate->transform().parent();
    for (uint8_t index : indexes) {
        engine::GameObject* item = engine::Instantiate(CarPartUITemplate.Get(), parent);
        tuneItems.push_back(item);
        item->SetActive(true);
        item->transform().set_localPosition(engine::Vector3::one);
        item->transform().set_localScale(engine::Vector3::one);
        item->AddComponent<TuneItemButton>()->Init(index, type);
    }
}

// --- The pending change ---

void GarageTuneUI::OnTuneCar(TuneType type, TuneParam param) {
    currentTuneType = type;
    currentTuneParam = param;
    const PlayerCarData* real = RealCar();
    // The price depends on the car's GhostLevel and the kind of change, not on the chosen value.
    tunePartNeedGold = real ? CommonUtility::GetTunePrice(real->playerCarBaseData.GhostLevel, type) : 0;
    canTune = CheckTune();
    if (TunePriceText) UtilityUI::SetPriceText(*TunePriceText, tunePartNeedGold, true);
    if (canTune) {
        SetTuneEnable();
    } else {
        ClearTuneState();
        currentTuneType = type;
    }

    // Reads the argument, not currentTuneParam, which ClearTuneState has emptied when the change
    // can't be confirmed. That way a part not owned can still be seen on the car: with wheels {2}
    // owned, picking 5 hides Confirm and still mounts wheel 5. Paints and decals hold no index and
    // stop here; OnCarPaintChanged applies a paint before it calls this.
    const uint8_t* part = std::get_if<uint8_t>(&param);
    BaseCar* car = ShowCar();
    if (!part || !car) return;
    switch (type) {
    case TuneType::Wheel: CarUtility::ChangeWheel(car, *part); break;
    case TuneType::Spoiler: CarUtility::ChangeSpoiler(car, *part); break;
    case TuneType::Hood: CarUtility::ChangeHood(car, *part); break;
    case TuneType::UnderLight: CarUtility::ChangeUnderLight(car, *part); break;
    default: break;
    }
}

// A paint or decal change only needs a real car; a bolt-on part must be owned and differ from the
// one in use. With wheels {2, 3} owned and 3 in use, 2 passes, 3 fails as no change and 5 fails as
// not owned.
bool GarageTuneUI::CheckTune() const {
    const PlayerCarData* real = RealCar();
    if (!real) return false;
    const CarBaseData& car = real->playerCarBaseData;
    const OwnedCarParts& owned = real->ownCarParts;
    const uint8_t* part = std::get_if<uint8_t>(&currentTuneParam);
    switch (currentTuneType) {
    case TuneType::Paint:
    case TuneType::WheelHubPaint:
    case TuneType::Decal:
    case TuneType::UnderLightColor: return true;
    case TuneType::Wheel: return part && Contains(owned.wheels, *part) && *part != car.usedWheel;
    case TuneType::Spoiler: return part && Contains(owned.Spoilers, *part) && *part != car.usedSpoiler;
    case TuneType::Hood: return part && Contains(owned.Hoods, *part) && *part != car.usedHood;
    case TuneType::UnderLight: return part && Contains(owned.UnderLights, *part) && *part != car.usedUnderLight;
    default: return false;
    }
}

// Switching the paint target throws away an unconfirmed colour and reloads the car, so a preview
// of one kind does not linger under the next.
void GarageTuneUI::SetPaintType(TuneType paintType) {
    currentTuneType = paintType;
    ClearTuneState();
    ShowBeforeTunedCar();
}

void GarageTuneUI::OnCarPaintChanged(const CarPaint& paint) {
    const CarPaint copy = CarUtility::CopyCarPaint(paint);
    if (GarageManager* garage = GarageManager::Instance) {
        switch (currentTuneType) {
        case TuneType::UnderLightColor: garage->SetShowCarUnderLightColor(copy); break;
        case TuneType::WheelHubPaint: garage->SetShowCarWheelPaint(copy); break;
        case TuneType::Paint: garage->SetShowCarPaint(copy); break;
        default: break;
        }
    }
    // Called after the preview: it holds the paint as the pending change and, as CheckTune accepts
    // paint types, brings up Confirm when there is a real car.
    OnTuneCar(currentTuneType, copy);
}

void GarageTuneUI::OnConfirmTune() {
    if (!canTune) return;
    // Copies go into the action, since it runs later, when the pending members may already hold
    // something else.
    const TuneType type = currentTuneType;
    const TuneParam param = currentTuneParam;
    ActionConfirmUI::Action send = [this, type, param] {
        const int slot = GarageManager::Instance ? GarageManager::Instance->GetCurrentCarPosIndex() : -1;
        // There is no current real car; cast to uint8_t, -1 would be sent as slot 255.
        if (slot < 0) return;
        if (!SendTune(type, static_cast<uint8_t>(slot), param)) return;
        if (TunePartsUI && TunePartsUI->activeSelf() && TuneItemButton::CurSelectedTuneItem)
            TuneItemButton::CurSelectedTuneItem->OnUseThisSlot();
    };
    ActionConfirmUI* confirm = ActionConfirmUI::GetInstance();
    if (!confirm) return;
    confirm->Show(ActionType::Tuning, type, tunePartNeedGold, send, true, nullptr);
    // The same action serves both ways of paying, so a watched video sends just what the dialog
    // would.
    confirm->WatchVidoDoneAct = send;
}

void GarageTuneUI::OnCancelTune() {
    ClearTuneState();
    ShowBeforeTunedCar();
    if (DecalUI && DecalUI->activeSelf() && ShowCar()) DecalSystem::Instance().Init(ShowCar(), true);
    SoundPlayer::PlayCancelSound();
}

// The price, part and parameter are kept for OnUnlockPart; hiding the button leaves them as they
// were.
void GarageTuneUI::EnalbeUnlockButton(bool enable, TuneType part, int param) {
    SetActive(unlockButton, enable);
    if (!enable) return;
    unlockPrice = CommonUtility::GetTunePartUnlockPrice(part, param);
    if (unlockPriceText) UtilityUI::SetPriceText(*unlockPriceText, unlockPrice, true);
    toBeUnlockPart = part;
    tobeUnlockPartParam = param;
}

void GarageTuneUI::OnUnlockPart() {
    const TuneType part = toBeUnlockPart;
    const int param = tobeUnlockPartParam;
    ActionConfirmUI::Action buy = [part, param] {
        // The slot is looked up when the purchase is confirmed, not when the dialog opens.
        const int slot = GarageManager::Instance ? GarageManager::Instance->GetCurrentCarPosIndex() : -1;
        if (slot < 0) {
            engine::Log::Warning("No part bought: the show car is not one of the player's cars");
            return;
        }
        NetHelper::RequestBuyItem(CommonUtility::TunePartToRewardType(part), param, static_cast<uint8_t>(slot));
    };
    if (ActionConfirmUI* confirm = ActionConfirmUI::GetInstance())
        confirm->Show(ActionType::UnlockItem, {}, unlockPrice, buy, true, nullptr);
}

void GarageTuneUI::RefreshTunedCar(bool success) {
    if (success) ClearTuneState();
    else ShowBeforeTunedCar();
}

void GarageTuneUI::OnReturnToAllCars() {
    // Uses the slot noted when the screen opened and hands it over before the list is shown; with
    // -1 this step is skipped.
    if (GarageAllCarsUI::Instance && CurrentCarPosIndex >= 0)
        GarageAllCarsUI::Instance->InitCurrentCarPos(static_cast<uint8_t>(CurrentCarPosIndex));
    if (GarageUI::Instance) GarageUI::Instance->Show(GarageUIType::AllCars);
}

// The picker is a separate object set up by GarageUI, so it is closed explicitly when this screen
// goes.
void GarageTuneUI::OnDisable() { HidePicker(); }

} // namespace DevAroridi

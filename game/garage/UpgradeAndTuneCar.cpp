/*
 * Runs the panel where a car's power and handling steps are bought or shifted and its gearbox is
 * chosen. The stored record of the current car is the source for everything shown, and RefreshUI
 * redraws the panel from it. Bought steps go out as a request and leave the record alone here.
 * Moves and gearbox switches are written to the record as soon as the request has left, with the
 * former values kept so that OnTuneEngineRefused can put them back. Init has to run before the
 * rest, since it binds the controls and sets Instance.
 */
#include "game/garage/UpgradeAndTuneCar.h"

#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/StringFormat.h"
#include "game/garage/GarageFrontEnd.h"
#include "game/garage/GarageManager.h"
#include "game/net/NetHelper.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/MessageTextManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UtilityUI.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace DevAroridi {

engine::SingleInstance<UpgradeAndTuneCar> UpgradeAndTuneCar::Instance;

namespace {

const engine::Color kLit{1, 1, 1, 1};
const engine::Color kUnlit{0.2f, 0.2f, 0.2f, 1};

PlayerCarData* RealCar() {
    return GarageManager::Instance ? GarageManager::Instance->GetCurrentRealCarData() : nullptr;
}

// -1 stands for no garage manager; the senders refuse negative slots before casting to an unsigned
// byte.
int CarSlot() { return GarageManager::Instance ? GarageManager::Instance->GetCurrentCarPosIndex() : -1; }

const CarPowerAndHandleConfig& Config() { return ConfigFileManager::Instance().GetCarPowerAndHandleConfig(); }

int PowerSteps(const CarBaseData& car) { return car.PowerDistLevel; }
// The record stores the total and the power share, and handling is what remains: a total of 7 with
// 4 in power leaves 3. The power share must not exceed the total, because the byte cast would
// wrap: 5 - 7 becomes 254.
int HandlingSteps(const CarBaseData& car) { return static_cast<uint8_t>(car.PowerAndHandleLevel - car.PowerDistLevel); }

bool CanMoveToPower(const CarBaseData& car, int d) {
    // Moving a step takes one from one side and adds it to the other, so the gap changes by two.
    // With d = 3, a car at 4 power and 3 handling may move, as 4 - 3 + 2 = 3, and lands on 5 and
    // 2. From there 5 - 2 + 2 = 5 is refused. The side giving the step must have one.
    return PowerSteps(car) - HandlingSteps(car) + 2 <= d && HandlingSteps(car) > 0;
}
bool CanMoveToHandling(const CarBaseData& car, int d) {
    return HandlingSteps(car) - PowerSteps(car) + 2 <= d && PowerSteps(car) > 0;
}

// Request 123 for one side, checked again on the stored record when the purchase goes ahead:
// that side below the top level and not ahead of the other by the allowed difference.
void RequestUpgrade(bool power) {
    const PlayerCarData* real = RealCar();
    const int slot = CarSlot();
    if (!real || slot < 0 || !UpgradeAndTuneCar::Instance) return;
    const CarBaseData& car = real->playerCarBaseData;
    const int side = power ? PowerSteps(car) : HandlingSteps(car);
    const int other = power ? HandlingSteps(car) : PowerSteps(car);
    // A bought step widens the gap by just one, so being strictly below the limit is enough here,
    // unlike the + 2 used for moves.
    if (side < UpgradeAndTuneCar::Instance->MaxPowerLevel && side - other < Config().MaxPowerHandleDifference)
        NetHelper::RequestUpgradeCar(static_cast<uint8_t>(slot), power);
}

} // namespace

// The highest level of one side is reached when the total is full and the gap is at its widest,
// which is half their sum. A total of 10 and a gap of 4 give 7, leaving 3 for the other side. An
// odd sum rounds down: 10 and 3 give 6. The added 0.1 keeps a float just under a whole number from
// losing a level.
int UpgradeAndTuneCar::MaxPowerLevelOf(int maxPowerAndHandleLevel, int maxPowerHandleDifference) {
    const float half = static_cast<float>(maxPowerAndHandleLevel + maxPowerHandleDifference) * 0.5f;
    return static_cast<int>(half + 0.1f);
}

float UpgradeAndTuneCar::getCarHandling(const CarBaseData& baseData) {
    float forward = 0, sideways = 0;
    CarUtility::CalculateWheelFrictions(CarUtility::GetCarConfigByCarIndex(baseData.carIndex), baseData, forward,
                                        sideways);
    // Maps sideways friction from 0.4 to 2.4 onto 0 to 1: 1.4 gives 0.5, and values outside end at
    // 0 or 1. The forward value is computed but plays no part.
    return engine::Mathf::Clamp01((sideways - 0.4f) / 2.0f);
}

void UpgradeAndTuneCar::Show() {
    // Has to come first, because the guide below points at a button that Init binds.
    Init();
    if (CarUtility::IsFirstCanUpgradeCar() && UpgradePowerButton)
        GarageFrontEnd::ShowRookieGuide(4, &UpgradePowerButton->gameObject(), true);
}

void UpgradeAndTuneCar::Init() {
    // Listeners and pips are added once, while the refresh runs on every call. haveInit must be
    // true before that refresh, which otherwise returns without drawing.
    if (!haveInit) {
        Instance = this;
        initUI();
        haveInit = true;
    }
    RefreshUI();
}

void UpgradeAndTuneCar::initUI() {
    engine::GameObject* self = &gameObject();
    const int n = MaxPowerLevelOf(Config().MaxPowerAndHandleLevel, Config().MaxPowerHandleDifference);
    auto pips = [&](const char* gridName, const char* templateName, std::vector<engine::Ref<engine::Image>>& images) {
        engine::GameObject& grid = UIManager::RequireUI(gridName, self);
        engine::GameObject& pip = UIManager::RequireUI(templateName, &grid);
        // The template stays hidden and is not in the list, so a pip's index equals the level it
        // stands for, counted from zero. Clones of an inactive object start inactive and are
        // switched on one by one.
        pip.SetActive(false);
        images.clear();
        for (int i = 0; i < n; ++i) {
            engine::GameObject* clone = engine::Instantiate(&pip, &grid.transform());
            clone->SetActive(true);
            clone->transform().set_localScale(engine::Vector3::one);
            images.push_back(clone->GetComponent<engine::Image>());
        }
    };
    pips("powergrids", "Power", powerLevelImages);
    pips("handlinggrids", "handling", handlingLevelImages);

    auto button = [&](const char* name, void (UpgradeAndTuneCar::*action)()) {
        engine::Button& b = UIManager::RequireUI<engine::Button>(name, self);
        b.onClick.AddListener(this, [this, action] { (this->*action)(); });
        return &b;
    };
    UpgradePowerButton = button("upgradePower", &UpgradeAndTuneCar::UpgradePower);
    UpgradeHandlingButton = button("upgradeHandling", &UpgradeAndTuneCar::UpgradeHandling);
    MoveToPowerButton = button("MoveToPower", &UpgradeAndTuneCar::MoveToPower);
    MoveToHandlingButton = button("MoveToHandling", &UpgradeAndTuneCar::MoveToHandling);
    AT = &UIManager::RequireUI<engine::Toggle>("ToggleAT", self);
    MT = &UIManager::RequireUI<engine::Toggle>("ToggleMT", self);
    AT->onValueChanged.AddListener(this, [this](bool on) { ToggleAT(on); });
    MT->onValueChanged.AddListener(this, [this](bool on) { ToggleMT(on); });
    powerLevelTxt = &UIManager::RequireUI<engine::Text>("powerLevelText", self);
    handlingLevelTxt = &UIManager::RequireUI<engine::Text>("handlingLevelText", self);
    priceText = &UIManager::RequireUI<engine::Text>("UpgradeCarPriceText", self);
    powerText = &UIManager::RequireUI<engine::Text>("powerText", self);
    handlingIndicator = &UIManager::RequireUI("HandlingIndicator", self);
    if (auto* line = dynamic_cast<engine::RectTransform*>(&UIManager::RequireUI("HandlingLine", self).transform()))
        HandlingLineWidth = line->rect().width;
}

// Changes the tint alone. Whether the button takes clicks is set separately, and the two can
// differ.
void UpgradeAndTuneCar::Paint(engine::Button* button, bool white) {
    if (!button) return;
    if (auto* image = button->GetComponent<engine::Image>()) image->set_color(white ? kLit : kUnlit);
}

void UpgradeAndTuneCar::RefreshUI() {
    const PlayerCarData* real = RealCar();
    if (!real || !haveInit) return;
    const CarBaseData& car = real->playerCarBaseData;
    const int P = PowerSteps(car);
    const int H = HandlingSteps(car);
    const int D = Config().MaxPowerHandleDifference;

    for (size_t i = 0; i < handlingLevelImages.size(); ++i) {
        if (i < powerLevelImages.size() && powerLevelImages[i])
            powerLevelImages[i]->set_color(static_cast<int>(i) < P ? kLit : kUnlit);
        if (handlingLevelImages[i]) handlingLevelImages[i]->set_color(static_cast<int>(i) < H ? kLit : kUnlit);
    }
    if (powerLevelTxt) powerLevelTxt->set_text(std::to_string(P));
    if (handlingLevelTxt) handlingLevelTxt->set_text(std::to_string(H));

    const bool toPower = CanMoveToPower(car, D);
    const bool toHandling = CanMoveToHandling(car, D);
    if (MoveToPowerButton) MoveToPowerButton->set_interactable(toPower);
    if (MoveToHandlingButton) MoveToHandlingButton->set_interactable(toHandling);
    Paint(MoveToPowerButton.Get(), toPower);
    Paint(MoveToHandlingButton.Get(), toHandling);

    // RequestUpgrade reads this member, so it has to be current before a purchase can be
    // confirmed.
    MaxPowerLevel = MaxPowerLevelOf(Config().MaxPowerAndHandleLevel, D);
    const bool canUpgrade = CommonUtility::CarCanUpgrade(car, Config());
    const bool upPower = P - H < D && P < MaxPowerLevel;
    const bool upHandling = H - P < D && H < MaxPowerLevel;
    // The button stays clickable when only the car's level stands in the way, though it is painted
    // dark. The click then reaches checkCanUpgrade, which tells the player what is needed.
    if (UpgradePowerButton) UpgradePowerButton->set_interactable(upPower);
    if (UpgradeHandlingButton) UpgradeHandlingButton->set_interactable(upHandling);
    Paint(UpgradePowerButton.Get(), canUpgrade && upPower);
    Paint(UpgradeHandlingButton.Get(), canUpgrade && upHandling);

    if (powerText) powerText->set_text(std::to_string(CarUtility::GetCarPowerHP(car)));
    if (handlingIndicator) {
        engine::Transform& needle = handlingIndicator->transform();
        engine::Vector3 p = needle.localPosition();
        // The needle's position counts from the middle of the line. With a width of 200, a
        // handling of 0.25 gives 50 - 100 = -50, while 0 and 1 fall on the two ends.
        p.x = getCarHandling(car) * HandlingLineWidth - HandlingLineWidth / 2;
        needle.set_localPosition(p);
    }
    RefreshToggle();
    // Kept in a member because the confirmation dialogs show this same price.
    UpgradeMoney =
        CommonUtility::GetCarUpgradeMoney(car.PowerAndHandleLevel, ConfigFileManager::Instance().GetGamePlayConfig());
    if (priceText) UtilityUI::SetPriceText(*priceText, UpgradeMoney, false);
}

void UpgradeAndTuneCar::RefreshToggle() {
    const PlayerCarData* real = RealCar();
    if (!real) return;
    const bool automatic = real->playerCarBaseData.IsAT;
    // Setting the toggles to the stored gearbox sends no request, since ToggleAT and ToggleMT
    // ignore a value that agrees with the record.
    if (AT) AT->set_isOn(automatic);
    if (MT) MT->set_isOn(!automatic);
}

// --- Buying a step ---

bool UpgradeAndTuneCar::checkCanUpgrade() {
    const PlayerCarData* real = RealCar();
    if (!real) return false;
    const CarBaseData& car = real->playerCarBaseData;
    if (CommonUtility::CarCanUpgrade(car, Config())) return true;
    if (MessageTextManager::Instance)
        MessageTextManager::Instance->ShowMessage(
            StringFormat(LocalizeManager::Instance().Translate("needCarLevel"), car.PowerAndHandleLevel + 2));
    return false;
}

void UpgradeAndTuneCar::UpgradePower() {
    if (!checkCanUpgrade()) {
        SoundPlayer::PlayRefuseSound();
        return;
    }
    // Captures nothing: slot, car and limits are read again when the purchase goes ahead, which
    // may be well after the click.
    auto buy = [] { RequestUpgrade(true); };
    // The first upgrade, the one Show points the guide at, goes out without a confirmation.
    // UpgradeHandling has no such shortcut.
    if (CarUtility::IsFirstCanUpgradeCar()) {
        buy();
        return;
    }
    if (ActionConfirmUI* confirm = ActionConfirmUI::GetInstance())
        confirm->Show(ActionType::UpgradeCar, {}, UpgradeMoney, buy, true, nullptr);
}

void UpgradeAndTuneCar::UpgradeHandling() {
    if (!checkCanUpgrade()) {
        SoundPlayer::PlayRefuseSound();
        return;
    }
    auto buy = [] { RequestUpgrade(false); };
    if (ActionConfirmUI* confirm = ActionConfirmUI::GetInstance())
        confirm->Show(ActionType::UpgradeCar, {}, UpgradeMoney, buy, true, nullptr);
}

// --- Moving a step, the gearbox ---

void UpgradeAndTuneCar::SendEngineChange(CarBaseData changed) {
    PlayerCarData* real = RealCar();
    const int slot = CarSlot();
    if (!real || slot < 0) return;
    CarBaseData& stored = real->playerCarBaseData;
    // Taken before the record is overwritten. The car's model is kept along with the values, so a
    // refusal finds the right car even if another has become current by then.
    const EngineChange before{stored.carIndex, stored.PowerDistLevel, stored.IsAT};
    // A request the network manager drops (another one under way) changes nothing here.
    if (!NetHelper::RequestTuneEngine(static_cast<uint8_t>(slot), changed)) return;
    stored.PowerDistLevel = changed.PowerDistLevel;
    stored.IsAT = changed.IsAT;
    // Set only after a request has left, so a dropped one does not overwrite the values kept for
    // the request still under way.
    lastEngineChange_ = before;
}

void UpgradeAndTuneCar::MoveToPower() {
    if (const PlayerCarData* real = RealCar();
        real && CanMoveToPower(real->playerCarBaseData, Config().MaxPowerHandleDifference)) {
        CarBaseData changed = real->playerCarBaseData;
        // Only the power share changes. The total stays, so handling drops by one as power rises.
        ++changed.PowerDistLevel;
        SendEngineChange(changed);
    }
    SoundPlayer::PlayClickButtonSoundSmall();
}

void UpgradeAndTuneCar::MoveToHandling() {
    if (const PlayerCarData* real = RealCar();
        real && CanMoveToHandling(real->playerCarBaseData, Config().MaxPowerHandleDifference)) {
        CarBaseData changed = real->playerCarBaseData;
        --changed.PowerDistLevel;
        SendEngineChange(changed);
    }
    SoundPlayer::PlayClickButtonSoundSmall();
}

void UpgradeAndTuneCar::ToggleAT(bool toggle) {
    // One click can change both toggles. Whichever handler runs first updates the record, and the
    // second then finds its value in agreement and sends nothing.
    if (const PlayerCarData* real = RealCar(); real && toggle != real->playerCarBaseData.IsAT) {
        CarBaseData changed = real->playerCarBaseData;
        changed.IsAT = toggle;
        SendEngineChange(changed);
        // A switch that did not leave: the toggles show the gearbox the car still has.
        if (real->playerCarBaseData.IsAT != toggle && AT) {
            AT->SetIsOnWithoutNotify(real->playerCarBaseData.IsAT);
            if (MT) MT->SetIsOnWithoutNotify(!real->playerCarBaseData.IsAT);
        }
    }
    SoundPlayer::PlayClickButtonSoundSmall();
}

void UpgradeAndTuneCar::ToggleMT(bool toggle) {
    // The manual toggle is the inverse of IsAT, so equal values mean a real change: switching it
    // on while the car is automatic gives true and true.
    if (const PlayerCarData* real = RealCar(); real && toggle == real->playerCarBaseData.IsAT) {
        CarBaseData changed = real->playerCarBaseData;
        changed.IsAT = !toggle;
        SendEngineChange(changed);
        if (real->playerCarBaseData.IsAT == toggle && MT) {
            MT->SetIsOnWithoutNotify(!real->playerCarBaseData.IsAT);
            if (AT) AT->SetIsOnWithoutNotify(real->playerCarBaseData.IsAT);
        }
    }
    SoundPlayer::PlayClickButtonSoundSmall();
}

void UpgradeAndTuneCar::OnTuneEngineRefused() {
    if (lastEngineChange_) {
        if (PlayerCarData* car = CarUtility::GetCarPlayerDataByCarIndex(lastEngineChange_->carIndex)) {
            car->playerCarBaseData.PowerDistLevel = lastEngineChange_->PowerDistLevel;
            car->playerCarBaseData.IsAT = lastEngineChange_->IsAT;
        }
        // Dropped after one use, so a second refusal cannot bring back older values.
        lastEngineChange_.reset();
    }
    // Runs even when nothing was restored, and brings pips, needle and toggles back in line with
    // the record.
    RefreshUI();
}

} // namespace DevAroridi

/*
 * Builds the front end once in Awake, then switches between three sub-screens held in one list
 * indexed by StartGameUIType. The Return and Next buttons are shared: whoever shows one also
 * supplies its action, which replaces the one before. The info bar is redrawn from the player
 * record on Show and on each change event, while Update asks for new player data at intervals.
 * Overlays fade the current sub-screen out and in without deactivating it, so currentUIType stays
 * right throughout.
 */
#include "game/menus/StartGameUI.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/Utility.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageUI.h"
#include "game/garage/MeshToTextureGenerator.h"
#include "game/garage/ViewCarUI.h"
#include "game/menus/GhostSelectUI.h"
#include "game/menus/ModeSelectUI.h"
#include "game/menus/StoreUI.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace DevAroridi {

engine::SingleInstance<StartGameUI> StartGameUI::Instance;

void StartGameUI::Awake() {
    Instance = this;
    engine::GameObject* self = &gameObject();
    modeSelectUI = UIManager::RequireUI("SelectGameMode", self).AddComponent<ModeSelectUI>();
    ghostSelectUI = UIManager::RequireUI("SelectGhost", self).AddComponent<GhostSelectUI>();
    engine::GameObject& garage = UIManager::RequireUI("GarageUI", self);
    // The garage object may already carry its component; adding another would leave two on the
    // same object.
    garageUI = garage.GetComponent<GarageUI>() ? garage.GetComponent<GarageUI>() : garage.AddComponent<GarageUI>();
    garageUI->InitGarageUI();

    returnButton = &UIManager::RequireUI("ReturnButton", self);
    returnBtn = &UIManager::RequireUI<engine::Button>("ReturnButton", self);
    GoToNextBtn = &UIManager::RequireUI<engine::Button>("NextButton", self);
    // Must come after the two lookups above: ShowReturnButton does nothing while returnButton is
    // null and uses returnBtn unchecked.
    ShowReturnButton(true, [this] { ReturnToModeSelect(); });
    ShowGoToNextButton(false, nullptr);

    // The order must match StartGameUIType, because ShowUI uses the enum value as the index:
    // GhostSelect is 1 and picks the second entry.
    allUIs = {&modeSelectUI->gameObject(), &ghostSelectUI->gameObject(), &garage};

    PlayerInfoPanel = &UIManager::RequireUI("PlayerInfoPanel", self);
    playerNameText = &UIManager::RequireUI<engine::Text>("PlayerNameText", PlayerInfoPanel.Get());
    moneyText = &UIManager::RequireUI<engine::Text>("moneyText", PlayerInfoPanel.Get());
    fuelText = &UIManager::RequireUI<engine::Text>("fuelText", PlayerInfoPanel.Get());
    levelText = &UIManager::RequireUI<engine::Text>("levelText", PlayerInfoPanel.Get());
    MedalCountText = &UIManager::RequireUI<engine::Text>("MedalText", PlayerInfoPanel.Get());
    UIManager::RequireUI<engine::Button>("AddFuel", self).onClick.AddListener(this, [this] { OnAddFuel(); });

    // Each sub-screen's creation runs now, before the first ShowUI.
    for (auto& ui : allUIs) {
        ui->SetActive(true);
        ui->SetActive(false);
    }
    ShowUI(StartGameUIType::ModeSelect);

    // The info bar follows every change of the player record.
    GameDataManager::Instance().PlayerDataChanged.Subscribe(this, [this] { UpdatePlayerInfoUI(); });
}

// The subscription captures this, so it must end before the object does; a later change event
// would otherwise call into a destroyed screen.
void StartGameUI::OnDestroy() { GameDataManager::Instance().PlayerDataChanged.UnsubscribeAll(this); }

void StartGameUI::Show(bool show) {
    gameObject().SetActive(show);
    if (show) {
        // Drawn from the record already at hand, so the bar does not wait for the request made
        // below.
        UpdatePlayerInfoUI();
        if (GarageManager::Instance) GarageManager::Instance->LoadGarageScene();
        SoundPlayer::PlayUIMusic();
        GameDataManager::Instance().PeekPlayerData();
    } else {
        if (GarageManager::Instance) GarageManager::Instance->ReleaseGarageScene();
        // The generated textures are dropped together with the garage scene when the front end is
        // hidden.
        if (MeshToTextureGenerator::Instance) MeshToTextureGenerator::Instance->ClearTexture();
    }
}

void StartGameUI::ShowUI(StartGameUIType type) {
    currentUIType = type;
    const size_t chosen = static_cast<size_t>(type);
    // The other sub-screens go off before the chosen one comes on, so two are not active at once.
    // The null checks let the loop pass over an entry whose object is gone.
    for (size_t i = 0; i < allUIs.size(); ++i)
        if (i != chosen && allUIs[i]) allUIs[i]->SetActive(false);
    if (chosen < allUIs.size() && allUIs[chosen]) allUIs[chosen]->SetActive(true);
    // The ghost selection needs its own Show call on top of being activated; the other two rely on
    // activation alone.
    if (type == StartGameUIType::GhostSelect && ghostSelectUI) ghostSelectUI->Show(true);
}

void StartGameUI::ShowReturnButton(bool show, Action act) {
    if (!returnButton) return;
    isShowRenturnButton = show;
    // Copied before act is moved from below. A null action is kept as null, so restoring it later
    // yields the default action again. It is recorded even when the button is being hidden.
    curReturnAct = act;
    returnButton->SetActive(show);
    if (!show) return;
    // Without this the listeners would pile up, and one click would run the actions of earlier
    // screens as well.
    returnBtn->onClick.RemoveAllListeners();
    Action action = act ? std::move(act) : Action([this] { ReturnToModeSelect(); });
    returnBtn->onClick.AddListener(this, [action] {
        action();
        SoundPlayer::PlayCancelSound();
    });
}

void StartGameUI::ShowGoToNextButton(bool show, Action act) {
    if (!GoToNextBtn) return;
    GoToNextBtn->gameObject().SetActive(show);
    if (!show) return;
    GoToNextBtn->onClick.RemoveAllListeners();
    // A null action is allowed: the click then only plays the sound. Unlike the Return button,
    // there is no default action.
    GoToNextBtn->onClick.AddListener(this, [act] {
        if (act) act();
        SoundPlayer::PlayClickButtonSoundBig();
    });
}

engine::GameObject* StartGameUI::GetGoToNextBtn() const { return GoToNextBtn ? &GoToNextBtn->gameObject() : nullptr; }

// There is one saved slot, so a second store before a restore overwrites the first; stores cannot
// be nested.
void StartGameUI::StoreReturnButtonState() {
    savedShowRenturnButton = isShowRenturnButton;
    savedReturnAct = curReturnAct;
}

// Goes through ShowReturnButton so that the click listener is rebuilt along with the visibility.
// With nothing stored before, the initial values give a visible button that leads to the main
// menu.
void StartGameUI::RestoreReturnButtonState() { ShowReturnButton(savedShowRenturnButton, savedReturnAct); }

// Works through a canvas group instead of SetActive, so the sub-screen stays active and keeps its
// state while an overlay covers it.
void StartGameUI::SetCurrentUIVisible(bool visible) {
    const size_t index = static_cast<size_t>(currentUIType);
    if (index < allUIs.size() && allUIs[index]) {
        engine::GameObject* ui = allUIs[index].Get();
        engine::CanvasGroup* group = ui->GetComponent<engine::CanvasGroup>();
        if (!group) group = ui->AddComponent<engine::CanvasGroup>();
        group->set_alpha(visible ? 1.0f : 0.0f);
        // Alpha alone is not enough: a fully transparent group would still take clicks meant for
        // the overlay.
        group->set_interactable(visible);
        group->set_blocksRaycasts(visible);
    }
    // Switches the button's parent, not the button, so isShowRenturnButton and the button's own
    // active flag survive, and anything else under that parent goes with it.
    if (returnButton && returnButton->transform().parent())
        returnButton->transform().parent()->gameObject().SetActive(visible);
}

void StartGameUI::HideCurrentUI() { SetCurrentUIVisible(false); }
void StartGameUI::ShowCurrentUI() { SetCurrentUIVisible(true); }

void StartGameUI::HideMoneyAndFuelButton(bool hideOrShow) {
    // Acts on each text's parent, so whatever shares that parent with the number disappears too.
    for (auto* text : {moneyText.Get(), fuelText.Get()})
        if (text && text->transform().parent()) text->transform().parent()->gameObject().SetActive(!hideOrShow);
}

void StartGameUI::ShowPlayerInfoPanel(bool show) {
    if (PlayerInfoPanel) PlayerInfoPanel->SetActive(show);
}

void StartGameUI::UpdatePlayerInfoUI() {
    const GameDataManager& data = GameDataManager::Instance();
    // moneyText stands for all five texts, which Awake fills in together; the others are used
    // below without a check of their own.
    if (!data.MyPlayer || !moneyText) return;
    moneyText->set_text(Utility::IntToString(static_cast<int32_t>(data.MyPlayer->Gold)));
    fuelText->set_text(Utility::IntToString(static_cast<int32_t>(data.MyPlayer->Fuel)));
    if (const PlayerCarData* car = data.GetCurrentPlayerCarData()) {
        const CarBaseData& base = car->playerCarBaseData;
        playerNameText->set_text(CarUtility::GetCarName(base));
        // GhostLevel counts from zero, so a stored 0 is shown as LVL1.
        levelText->set_text("LVL" + std::to_string(base.GhostLevel + 1));
        MedalCountText->set_text(std::to_string(base.MedalCount));
    } else {
        // Without a current car the three car texts are emptied, or they would still describe the
        // previous car.
        playerNameText->set_text("");
        levelText->set_text("");
        MedalCountText->set_text("");
    }
}

ViewCarUI* StartGameUI::GetViewCarUI() {
    // Made on the first request and reused as long as the reference holds.
    if (!viewCarUI) viewCarUI = &UIManager::AttachOverlay<ViewCarUI>("ViewCarUI", &gameObject());
    return viewCarUI.Get();
}

void StartGameUI::OnAddFuel() {
    if (StoreUI* store = StoreUI::GetInstance()) store->Show(true, StoreItemType::Fuel);
    SoundPlayer::PlayClickButtonSoundBig();
}

void StartGameUI::Update() {
    // The time is summed frame by frame, and the first frame that finds more than 120 seconds
    // sends the request and starts again from zero.
    if (curPeakTime > PeekDataTimeSpan) {
        GameDataManager::Instance().PeekPlayerData();
        curPeakTime = 0;
    } else {
        curPeakTime += engine::Time::deltaTime();
    }
}

} // namespace DevAroridi

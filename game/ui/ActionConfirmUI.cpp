/*
 * Asks the player to confirm a priced action and runs the caller's callback on OK if the money
 * suffices. One dialog serves all requests: Show overwrites the stored action, price and
 * callbacks, and InitUI then fills the texts from them. OK, Cancel and the video button all leave
 * through Close, which brings a hidden page back and runs the close callback.
 */
#include "game/ui/ActionConfirmUI.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/TuneType.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/ui/RewardVideo.h"
#include "game/ui/UIManager.h"
#include "game/ui/UtilityUI.h"

namespace DevAroridi {

engine::SingleInstance<ActionConfirmUI> ActionConfirmUI::Instance;
std::function<void(bool)> ActionConfirmUI::ShowFrontEndPage;
ActionConfirmUI::Action ActionConfirmUI::MarkNextRequestFree;

ActionConfirmUI* ActionConfirmUI::GetInstance() {
    if (!Instance) Instance = &UIManager::AttachOverlay<ActionConfirmUI>("ActionConfirmUI");
    return Instance;
}

void ActionConfirmUI::Init() {
    // Show calls this every time; without the guard the listeners would be added again and one
    // click would run its handler more than once.
    if (haveInit) return;
    engine::GameObject* self = &gameObject();
    titleText = &UIManager::RequireUI<engine::Text>("TitleText", self);
    costText = &UIManager::RequireUI<engine::Text>("CostText", self);
    engine::GameObject& ok = UIManager::RequireUI("OK", self);
    engine::GameObject& cancel = UIManager::RequireUI("Cancel", self);
    // Both buttons have a child named Text, so each lookup starts from its own button.
    OkText = &UIManager::RequireUI<engine::Text>("Text", &ok);
    CancelText = &UIManager::RequireUI<engine::Text>("Text", &cancel);
    engine::GameObject& video = UIManager::RequireUI("WatchAdVideoButton", self);
    videoLeftText = &UIManager::RequireUI<engine::Text>("VideoLeft", &video);
    watchVideoButtonGo = &video;
    UIManager::RequireUI<engine::Button>("OK", self).onClick.AddListener(this, [this] { OnOK(); });
    UIManager::RequireUI<engine::Button>("Cancel", self).onClick.AddListener(this, [this] { OnCancel(); });
    UIManager::RequireUI<engine::Button>("WatchAdVideoButton", self).onClick.AddListener(this, [this] {
        OnWatchVideo();
    });
    haveInit = true;
}

void ActionConfirmUI::Show(ActionType type, std::any param, uint32_t coin, Action action, bool HideCurrentUI,
                           Action closeUIAct) {
    gameObject().SetActive(true);
    Init();
    actType = type;
    Param = std::move(param);
    needCoin = coin;
    act = std::move(action);
    // The flag is kept because Close must bring back the page only if this request hid it.
    hideCurrentUI = HideCurrentUI;
    CloseUIAct = std::move(closeUIAct);
    // The caller sets it after Show; one left from an earlier tune must not run for this one.
    WatchVidoDoneAct = nullptr;
    if (hideCurrentUI && ShowFrontEndPage) ShowFrontEndPage(false);
    InitUI();
    SoundPlayer::PlayClickButtonSoundBig();
}

std::string ActionConfirmUI::TitleKey(ActionType type, const std::any& param) {
    switch (type) {
    case ActionType::UnlockItem: return "unlock2";
    case ActionType::BuyFuel: return "buyFuel";
    case ActionType::BuyItem: return "createCar";
    case ActionType::UpgradeCar: return "upgrade";
    case ActionType::Tuning: break;
    }
    // A value outside the enum falls through the switch and gets the unlock title.
    if (type != ActionType::Tuning) return "unlock2";
    // The pointer form of any_cast gives null when the parameter is empty or holds another type,
    // where the value form would throw.
    const TuneType* tune = std::any_cast<TuneType>(&param);
    if (!tune) return "customize";
    switch (*tune) {
    case TuneType::Paint:
    case TuneType::WheelHubPaint:
    case TuneType::UnderLightColor: return "paint";
    case TuneType::Decal: return "sticker";
    // Parts, and the kinds the tuning screen never confirms (gearbox, body).
    default: return "customize";
    }
}

void ActionConfirmUI::InitUI() {
    const GameDataManager& data = GameDataManager::Instance();
    std::string title = LocalizeManager::Instance().Translate(TitleKey(actType, Param), true);
    if (actType == ActionType::BuyFuel) {
        const int bought = data.PlayerBackground ? data.PlayerBackground->BuyFuelCountToday : 0;
        // The number shown is that of the purchase being offered: after 2 today the title ends in
        // (3).
        title += " (" + std::to_string(bought + 1) + ")";
    }
    titleText->set_text(title);
    UtilityUI::SetPriceText(*costText, needCoin, false);

    // The dialog is reused, so a button left visible by an earlier tuning request is hidden first.
    // With 5 videos allowed and 3 watched it shows (2); with 5 watched it stays hidden.
    watchVideoButtonGo->SetActive(false);
    if (actType == ActionType::Tuning) {
        const int watched = data.PlayerBackground ? data.PlayerBackground->LookADNumberTodayForTuning : 0;
        const int allowed = ConfigFileManager::Instance().GetGamePlayConfig().MaxCountAdForTuning;
        if (watched < allowed) {
            watchVideoButtonGo->SetActive(true);
            videoLeftText->set_text("(" + std::to_string(allowed - watched) + ")");
        }
    }
}

void ActionConfirmUI::OnOK() {
    // Without enough money the dialog stays open with its action still stored.
    if (!GameDataManager::Instance().IsMoneyEnough(needCoin, true)) return;
    // Closing comes first so that an action which shows the dialog again is not hidden by this
    // Close.
    Close();
    // The copy keeps the callback alive while it runs, even if it calls Show and so replaces the
    // member.
    Action run = act;
    if (run) run();
    SoundPlayer::PlayClickButtonSoundBig();
}

void ActionConfirmUI::OnCancel() {
    Close();
    SoundPlayer::PlayCancelSound();
}

// The page returns before the callback runs, so the callback may hide it again or open something
// else. It is copied for the same reason as the action in OnOK.
void ActionConfirmUI::Close() {
    gameObject().SetActive(false);
    if (hideCurrentUI && ShowFrontEndPage) ShowFrontEndPage(true);
    Action run = CloseUIAct;
    if (run) run();
}

void ActionConfirmUI::OnWatchVideo() {
    // The action is taken now: by the time the video ends the dialog may be showing another.
    RewardVideo::Show([done = WatchVidoDoneAct] { FinishVideoAct(done); });
    Close();
}

void ActionConfirmUI::FinishVideoAct(const Action& watchVideoDone) {
    // The next tune or start request carries the flag and clears it.
    if (MarkNextRequestFree) MarkNextRequestFree();
    if (watchVideoDone) watchVideoDone();
}

} // namespace DevAroridi

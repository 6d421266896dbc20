/*
 * Runs one reusable dialog whose three buttons look up their call-back at the moment of the click.
 * A Show call activates the object, stores the call-backs, fills in the texts and picks the
 * visible buttons; a click then goes through Close, which hides the dialog and runs the stored
 * call-back. The quit and rating dialogs are such Show calls with their own handlers. The rating
 * dialog also switches on a reward panel, which its handlers must switch off again because the
 * other dialogs share the same object.
 */
#include "game/ui/CommonDialogUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/ServerRequests.h"
#include "game/frame/Utility.h"
#include "game/ui/UIManager.h"

namespace DevAroridi {

engine::SingleInstance<CommonDialogUI> CommonDialogUI::Instance;

CommonDialogUI* CommonDialogUI::GetInstance() {
    // Init sets Instance as its last step, so if it throws, Instance stays empty and the next call
    // attaches and initialises again.
    if (!Instance) UIManager::AttachOverlay<CommonDialogUI>("CommonDialogUI").Init();
    return Instance;
}

void CommonDialogUI::Init() {
    engine::GameObject* self = &gameObject();
    titleText = &UIManager::RequireUI<engine::Text>("titleText", self);
    engine::GameObject& ok = UIManager::RequireUI("OK", self);
    engine::GameObject& cancel = UIManager::RequireUI("Cancel", self);
    engine::GameObject& middle = UIManager::RequireUI("MiddleButton", self);
    okText = &UIManager::RequireUI<engine::Text>("Text", &ok);
    cancelText = &UIManager::RequireUI<engine::Text>("Text", &cancel);
    middleText = &UIManager::RequireUI<engine::Text>("Text", &middle);
    coinRewardText = &UIManager::RequireUI<engine::Text>("coinRewardText", self);
    // The listeners are bound once and go through the On methods, which read actOk, actCancel and
    // actMiddle when clicked. A later Show call therefore replaces the call-back without touching
    // the listeners.
    UIManager::RequireUI<engine::Button>("OK", self).onClick.AddListener(this, [this] { OnOk(); });
    UIManager::RequireUI<engine::Button>("Cancel", self).onClick.AddListener(this, [this] { OnCancel(); });
    UIManager::RequireUI<engine::Button>("MiddleButton", self).onClick.AddListener(this, [this] { OnMiddle(); });
    CloseRate();
    // Published last: a template that lacks a control leaves no half-made dialog behind.
    Instance = this;
}

// The label stands for its button: the label's parent object is what gets switched, so the text
// must stay a direct child of the button.
void CommonDialogUI::SetButtonShown(const engine::Ref<engine::Text>& label, bool shown) {
    if (!label) return;
    if (engine::Transform* button = label->transform().parent()) button->gameObject().SetActive(shown);
}

// The OK and Cancel call-backs of an earlier dialog stay stored here, but their buttons are
// hidden, and the Show calls that bring those buttons back replace both.
void CommonDialogUI::Show1Button(const std::string& title, const std::string& buttonText, Action act) {
    gameObject().SetActive(true);
    actMiddle = std::move(act);
    titleText->set_text(title);
    middleText->set_text(buttonText);
    SetButtonShown(okText, false);
    SetButtonShown(cancelText, false);
    SetButtonShown(middleText, true);
}

void CommonDialogUI::Show2Button(const std::string& title, const std::string& okLabel, const std::string& cancelLabel,
                                 Action OKAct, Action CancelAct) {
    gameObject().SetActive(true);
    actOk = std::move(OKAct);
    actCancel = std::move(CancelAct);
    titleText->set_text(title);
    okText->set_text(okLabel);
    cancelText->set_text(cancelLabel);
    SetButtonShown(okText, true);
    SetButtonShown(cancelText, true);
    SetButtonShown(middleText, false);
}

void CommonDialogUI::Show3Button(const std::string& title, const std::string& okLabel, const std::string& cancelLabel,
                                 const std::string& middleLabel, Action OKAct, Action CancelAct, Action MiddleAct) {
    gameObject().SetActive(true);
    actOk = std::move(OKAct);
    actCancel = std::move(CancelAct);
    actMiddle = std::move(MiddleAct);
    titleText->set_text(title);
    okText->set_text(okLabel);
    cancelText->set_text(cancelLabel);
    middleText->set_text(middleLabel);
    SetButtonShown(okText, true);
    SetButtonShown(cancelText, true);
    SetButtonShown(middleText, true);
}

void CommonDialogUI::Close(const Action& act) {
    // Hiding comes before the call-back; the other way round, a dialog opened by the call-back
    // would be hidden again at once.
    gameObject().SetActive(false);
    // The argument refers to one of the stored members, and a call-back that shows this dialog
    // again assigns to that member. Running a local copy keeps the function object and its
    // captures alive until it returns.
    Action run = act;
    if (run) run();
}

void CommonDialogUI::OnOk() { Close(actOk); }
void CommonDialogUI::OnCancel() { Close(actCancel); }
void CommonDialogUI::OnMiddle() { Close(actMiddle); }

void CommonDialogUI::ShowQuitGameDialog() {
    IsShowQuitGameDialog = true;
    const LocalizeManager& loc = LocalizeManager::Instance();
    // "No" has an empty call-back, so Close just hides the dialog.
    Show2Button(
        loc.Translate("quitGameTitle"), loc.Translate("yes"), loc.Translate("no"), [this] { OnQuitGame(); }, nullptr);
}

void CommonDialogUI::OnQuitGame() {
    engine::Application::Quit();
    engine::Log::Info("quit game");
}

void CommonDialogUI::CloseQuitGameDialog() {
    gameObject().SetActive(false);
    IsShowQuitGameDialog = false;
}

void CommonDialogUI::TryShowRateDialog() {
    GameDataManager& data = GameDataManager::Instance();
    if (!data.MyPlayer || !data.MyPlayerHaveCar()) return;
    // Without the daily record it is not known whether the player has rated.
    if (!data.PlayerBackground || data.PlayerBackground->HaveRateAPP) return;
    // The stored number counts the showings left, with 3 when nothing is stored yet, and each
    // number has its own trigger level.
    const int count = engine::StoredSettings::GetInt(HaveShowRateCountKey, 3);
    if (count <= 0) return;
    int triggerLevel = -1;
    switch (count) {
    case 3: triggerLevel = 4; break;
    case 2: triggerLevel = 6; break;
    case 1: triggerLevel = 9; break;
    default: return;
    }
    const PlayerCarData* car = data.GetCurrentPlayerCarData();
    // GhostLevel counts from zero while the trigger is a displayed level, hence the + 1. With 3
    // showings left the trigger is 4, so GhostLevel 3 matches; the count then drops to 2 and the
    // next match is GhostLevel 5. The comparison is for equality, so a higher level does not match
    // either.
    if (!car || car->playerCarBaseData.GhostLevel + 1 != triggerLevel) return;
    GetInstance()->ShowRateDialog();
    // The count goes down after the dialog is up, so a failure while making it does not use up a
    // showing.
    engine::StoredSettings::SetInt(HaveShowRateCountKey, count - 1);
}

void CommonDialogUI::ShowRateDialog() {
    const LocalizeManager& loc = LocalizeManager::Instance();
    // The slots do not follow their names here: the OK button carries the refusal, the Cancel
    // button opens the store and the middle one postpones. Labels and call-backs must be swapped
    // together.
    Show3Button(
        loc.Translate("rateTitle"), loc.Translate("noRate"), loc.Translate("rateApp"), loc.Translate("later"),
        [this] { NoRate(); }, [this] { RateApp(); }, [this] { LaterRate(); });
    const auto& background = GameDataManager::Instance().PlayerBackground;
    const bool rewarded = background && background->HaveRateAPP;
    // Init and CloseRate leave the panel hidden, so it has to be switched on for this dialog. A
    // player already rewarded sees the dialog without it.
    if (engine::Transform* panel = coinRewardText->transform().parent()) panel->gameObject().SetActive(!rewarded);
    if (!rewarded)
        coinRewardText->set_text(std::to_string(ConfigFileManager::Instance().GetGamePlayConfig().RateRewardMoney));
}

void CommonDialogUI::RateApp() {
    Utility::OpenAppStoreUrl();
    engine::Log::Info("RateApp");
    // The rating reward: its reply sets HaveRateAPP and grants the coins.
    if (ServerRequests::BuyItem) ServerRequests::BuyItem(12, 0, 0);
    // Close has already hidden the dialog itself; this switches off the reward panel, which would
    // otherwise show up in the next ordinary dialog.
    CloseRate();
}

void CommonDialogUI::NoRate() {
    engine::Log::Info("NoRate");
    CloseRate();
}

void CommonDialogUI::LaterRate() {
    engine::Log::Info("LaterRate");
    CloseRate();
}

void CommonDialogUI::CloseRate() {
    // Init calls this too, after it has looked up the text, to start with the panel hidden.
    if (!coinRewardText) return;
    if (engine::Transform* panel = coinRewardText->transform().parent()) panel->gameObject().SetActive(false);
}

} // namespace DevAroridi

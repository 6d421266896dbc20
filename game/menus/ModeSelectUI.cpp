/*
 * Runs the main menu over the live garage scene. Awake binds the buttons; OnEnable sets the camera
 * pose and the garage's angle; Update and swipes then turn the garage root; OnDisable saves the
 * angle and returns the root unturned. The racing log also calls EnterModeSelect and
 * ExitModeSelect around a visit to another player's garage. The garage scene may load later than
 * the menu opens, so turnedRoot_ records which root the menu's angle has been applied to.
 */
#include "game/menus/ModeSelectUI.h"

#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/StringFormat.h"
#include "game/frame/Utility.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageOrbitCamera.h"
#include "game/garage/GarageTuneUI.h"
#include "game/garage/GarageUI.h"
#include "game/menus/AchievementUI.h"
#include "game/menus/AdVideoDailyRewardUI.h"
#include "game/menus/GameSettings.h"
#include "game/menus/MedalRankingUI.h"
#include "game/menus/PlayGuideUI.h"
#include "game/menus/RacingLogUI.h"
#include "game/menus/StartGameUI.h"
#include "game/menus/StoreUI.h"
#include "game/services/NativeShare.h"
#include "game/ui/BGUI.h"
#include "game/ui/CommonDialogUI.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchGestures.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"

namespace DevAroridi {

engine::SingleInstance<ModeSelectUI> ModeSelectUI::Instance;

// Finds the named button under the given parent, or under this menu when the parent is null, and
// routes its click to a member function. The returned pointer serves the callers that keep the
// button or look up a badge beneath it.
engine::Button* ModeSelectUI::Bind(const char* name, void (ModeSelectUI::*handler)(),
                                   const engine::GameObject* parent) {
    auto& button = UIManager::RequireUI<engine::Button>(name, parent ? parent : &gameObject());
    button.onClick.AddListener(this, [this, handler] { (this->*handler)(); });
    return &button;
}

void ModeSelectUI::Awake() {
    startGhostPKButton = Bind("GhostItem", &ModeSelectUI::OnClickGhost);
    startGhostPKButton->gameObject().SetActive(true);
    GarageButton = Bind("GarageItem", &ModeSelectUI::OnClickGarage);
    GarageButton->gameObject().SetActive(true);
    UpgradeCarButton = Bind("UpgradeItem", &ModeSelectUI::OnClickUpgradeCar);
    TunePartsButton = Bind("TunePartsItem", &ModeSelectUI::OnChangeCarParts);
    PaintButton = Bind("PaintItem", &ModeSelectUI::OnClickPaintCar);
    DecalButton = Bind("DecalItem", &ModeSelectUI::OnClickDecalCar);
    Bind("Settings", &ModeSelectUI::onClickSettings);
    Bind("StoreItem", &ModeSelectUI::OnClickStore);
    Bind("RewardADs", &ModeSelectUI::OnClickRewardADs);
    Bind("MedalRankingItem", &ModeSelectUI::OnClickMedalRanking);
    // The front end's medal counter opens the ranking too.
    const engine::Transform* frontEnd = gameObject().transform().parent();
    // With no parent the null argument makes Bind search this menu instead.
    Bind("MedalButton", &ModeSelectUI::OnClickMedalRanking, frontEnd ? &frontEnd->gameObject() : nullptr);
    Bind("AchievementsItem", &ModeSelectUI::OnShowAchievementsUI);
    Bind("RateApp", &ModeSelectUI::OnRateApp);
    Bind("InviteFriend", &ModeSelectUI::OnInviteFriend);
    engine::Button* message = Bind("MessageBtn", &ModeSelectUI::OnClickMessage);
    // Both badges are named "gantan", so each is looked up under its own button; a search from the
    // menu's root could not tell them apart.
    messageGantan = &UIManager::RequireUI("gantan", &message->gameObject());
    upgradeGantan = &UIManager::RequireUI("gantan", &UpgradeCarButton->gameObject());

    nativeShare = gameObject().AddComponent<NativeShare>();
    Instance = this;
    // The first visit starts 67 degrees around the vertical axis; later visits start from the
    // angle ExitModeSelect saved.
    lastGarageRot = engine::Quaternion::Euler(0, 67, 0);
}

void ModeSelectUI::OnEnable() {
    if (GarageManager::Instance) GarageManager::Instance->LoadCurrentSelectCar();
    if (BGUI::Instance) BGUI::Instance->ShowBGAtOnce(BGType::SelectGame);
    EnterModeSelect();
    // Both guide calls can be repeated on each visit, because ShowRookieGuide returns at once for
    // a step already done. When both conditions hold and neither step is done, step 3 replaces
    // step 0, which stays unmarked and can come back on a later visit.
    if (GameDataManager::Instance().IsFirstTimePlay())
        if (PlayGuideUI* guide = PlayGuideUI::GetInstance())
            guide->ShowRookieGuide(0, &startGhostPKButton->gameObject(), true);
    if (CarUtility::IsFirstCanUpgradeCar())
        if (PlayGuideUI* guide = PlayGuideUI::GetInstance())
            guide->ShowRookieGuide(3, &UpgradeCarButton->gameObject(), true);
    CheckGantan();
    CommonDialogUI::TryShowRateDialog();
    RefreshSomeUI();
}

void ModeSelectUI::OnDisable() { ExitModeSelect(); }

void ModeSelectUI::OnDestroy() {
    // OnDisable normally ends the subscription already. This covers a menu destroyed while one is
    // still held, since the callback captures this object.
    if (swipeSubscription_) engine::TouchGestures::onSwipe.Unsubscribe(swipeSubscription_);
    swipeSubscription_ = 0;
}

// Null when there is no garage manager or it has no scene root, so callers test the result before
// turning anything.
engine::Transform* ModeSelectUI::GarageRoot() const {
    engine::GameObject* root = GarageManager::Instance ? GarageManager::Instance->GetGarageSceneRoot() : nullptr;
    return root ? &root->transform() : nullptr;
}

// Takes the garage over for the menu. Each part is tested on its own, so a missing camera or scene
// does not stop the rest, and Update supplies the angle later if the root is not there yet.
void ModeSelectUI::EnterModeSelect() {
    // A swipe turns the garage root while the menu is open, so it must not act on the car choice
    // as well.
    if (GarageManager::Instance) GarageManager::Instance->set_CanSwipeCar(false);
    if (GarageOrbitCamera* orbit = GarageOrbitCamera::TheLookCarCamera()) {
        orbit->set_EnableCameraAnimForUI(true);
        if (engine::Camera* camera = orbit->GetCamera()) {
            camera->transform().set_position(ModeSelectCameraPos);
            camera->transform().set_eulerAngles(ModelSelectCameraRot);
        }
    }
    if (StartGameUI::Instance) StartGameUI::Instance->ShowReturnButton(false, nullptr);
    if (engine::Transform* root = GarageRoot()) {
        root->set_rotation(lastGarageRot);
        // Marks this root as carrying the menu's angle, which keeps Update from applying the saved
        // angle again and tells ExitModeSelect that the root's rotation may be saved.
        turnedRoot_ = &root->gameObject();
    }
    // Zero means not subscribed. Without this test a second call would overwrite the first id,
    // leaving its callback connected and turning the garage twice for each swipe.
    if (!swipeSubscription_)
        swipeSubscription_ =
            engine::TouchGestures::onSwipe.Subscribe(this, [this](const engine::Gesture& g) { OnSwipe(g); });
}

void ModeSelectUI::ExitModeSelect() {
    GarageOrbitCamera* orbit = GarageOrbitCamera::TheLookCarCamera();
    if (orbit) orbit->set_EnableCameraAnimForUI(false);
    if (engine::Transform* root = GarageRoot()) {
        // Only an angle the menu put on this root is worth keeping.
        if (turnedRoot_.Get() == &root->gameObject()) lastGarageRot = root->rotation();
        // The reset has to follow the save above; in the other order identity would be stored as
        // the menu's angle.
        root->set_rotation(engine::Quaternion::identity);
    }
    if (orbit) orbit->SetLookAtHeightOffset(0);
    if (swipeSubscription_) engine::TouchGestures::onSwipe.Unsubscribe(swipeSubscription_);
    // Back to zero so that the next EnterModeSelect subscribes again and OnDestroy does not
    // unsubscribe an id that is already gone.
    swipeSubscription_ = 0;
}

void ModeSelectUI::Update() {
    engine::Transform* root = GarageRoot();
    if (!root) return;
    // A garage scene that finished loading while the menu is open starts at the menu's angle.
    if (turnedRoot_.Get() != &root->gameObject()) {
        // A newly loaded root differs from turnedRoot_, so it gets the saved angle once; on later
        // frames the two match and only the slow turn below runs.
        root->set_rotation(lastGarageRot);
        turnedRoot_ = &root->gameObject();
    }
    // The elapsed seconds serve directly as degrees: one degree per second at any frame rate, or a
    // full turn in six minutes.
    root->Rotate(engine::Vector3::up, engine::Time::deltaTime());
}

void ModeSelectUI::OnSwipe(const engine::Gesture& gesture) {
    engine::Transform* root = GarageRoot();
    if (!root) return;
    // A swipe over the full screen width is half a turn. On a screen 1000 pixels wide, a move of
    // 250 pixels to the right gives -(250 / 1000 * 180) = -45 degrees. Dividing by the width makes
    // the feel the same at every resolution.
    root->Rotate(engine::Vector3::up,
                 -(gesture.deltaPosition.x / static_cast<float>(engine::Screen::width()) * 180.0f));
}

void ModeSelectUI::CheckGantan() {
    const GameDataManager& data = GameDataManager::Instance();
    const PlayerCarData* car = data.GetCurrentPlayerCarData();
    // The car pointer is tested before CarCanUpgrade reads through it. Without a car the badge is
    // switched off rather than left in its last state.
    const bool canUpgrade = data.MyPlayerHaveCar() && car &&
                            CommonUtility::CarCanUpgrade(car->playerCarBaseData,
                                                         ConfigFileManager::Instance().GetCarPowerAndHandleConfig());
    upgradeGantan->SetActive(canUpgrade);
}

// RacingLogUI::Close calls this as well, because opening the log moves the seen mark and the badge
// has to follow.
void ModeSelectUI::RefreshSomeUI() { messageGantan->SetActive(RacingLogUI::HaveNewLog()); }

void ModeSelectUI::OnClickGhost() {
    SoundPlayer::PlayClickButtonSoundBig();
    if (StartGameUI::Instance) StartGameUI::Instance->ShowUI(StartGameUIType::GhostSelect);
}

void ModeSelectUI::OnClickGarage() {
    SoundPlayer::PlayClickButtonSoundBig();
    if (StartGameUI::Instance) StartGameUI::Instance->ShowUI(StartGameUIType::GarageUI);
    if (GarageUI::Instance) GarageUI::Instance->Show(GarageUIType::AllCars);
}

// Common first step of the upgrade, parts, paint and decal shortcuts; each then calls the tune
// screen's own handler for its page. IsTuneBackToMainUI is set before that handler runs, and marks
// that the tune screen was entered from the main menu.
void ModeSelectUI::OpenTuneScreen() {
    if (StartGameUI::Instance) StartGameUI::Instance->ShowUI(StartGameUIType::GarageUI);
    if (GarageUI::Instance) GarageUI::Instance->Show(GarageUIType::TuneCar);
    if (GarageTuneUI::Instance) GarageTuneUI::Instance->IsTuneBackToMainUI = true;
}

void ModeSelectUI::OnClickUpgradeCar() {
    OpenTuneScreen();
    // Tested again because OpenTuneScreen returns normally even when there is no tune screen.
    if (GarageTuneUI::Instance) GarageTuneUI::Instance->OnClickUpgradeCar();
}

void ModeSelectUI::OnChangeCarParts() {
    OpenTuneScreen();
    if (GarageTuneUI::Instance) GarageTuneUI::Instance->OnChangeCarParts();
}

void ModeSelectUI::OnClickPaintCar() {
    OpenTuneScreen();
    if (GarageTuneUI::Instance) GarageTuneUI::Instance->OnClickPaintCar();
}

void ModeSelectUI::OnClickDecalCar() {
    OpenTuneScreen();
    if (GarageTuneUI::Instance) GarageTuneUI::Instance->OnDecalCar();
}

void ModeSelectUI::onClickSettings() {
    SoundPlayer::PlayClickButtonSoundBig();
    if (GameSettings* settings = GameSettings::GetInstance()) settings->Show(true);
}

void ModeSelectUI::OnClickStore() {
    SoundPlayer::PlayClickButtonSoundBig();
    if (StoreUI* store = StoreUI::GetInstance()) store->Show(true, StoreItemType::Fuel);
}

void ModeSelectUI::OnClickRewardADs() {
    SoundPlayer::PlayClickButtonSoundBig();
    if (AdVideoDailyRewardUI* videos = AdVideoDailyRewardUI::GetInstance()) videos->Show(true);
}

void ModeSelectUI::OnClickMedalRanking() {
    // The front end's medal counter shows on the other sub-screens too; only the menu opens it.
    if (!gameObject().activeInHierarchy()) return;
    SoundPlayer::PlayClickButtonSoundBig();
    if (MedalRankingUI* ranking = MedalRankingUI::GetInstance()) ranking->Show(true);
}

void ModeSelectUI::OnShowAchievementsUI() {
    SoundPlayer::PlayClickButtonSoundBig();
    if (AchievementUI* achievements = AchievementUI::GetInstance()) achievements->Show(true);
}

void ModeSelectUI::OnRateApp() {
    if (CommonDialogUI* dialog = CommonDialogUI::GetInstance()) dialog->ShowRateDialog();
}

void ModeSelectUI::OnInviteFriend() {
    const LocalizeManager& localize = LocalizeManager::Instance();
    // The links fill the translated text in this order, Google Play first and the App Store
    // second, so each translation of the invitation depends on it.
    const std::string text = StringFormat(localize.TranslateByIndex("inviteStringIndex"),
                                          Utility::GetGooglePlayAppURL(), Utility::GetAppStoreAppURL());
    nativeShare->ShareWithTextOnly(text, localize.Translate("gameName"));
}

void ModeSelectUI::OnClickMessage() {
    if (RacingLogUI* log = RacingLogUI::GetInstance()) log->Show();
}

} // namespace DevAroridi

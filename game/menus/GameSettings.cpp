/*
 * Keeps the player's settings in one stored JSON record and ties the settings screen to it. The
 * stored record is the single source: a setter loads it, changes its own field and saves the
 * whole, and ApplySettings reads it back to set the controls and the volume. Handlers therefore
 * save first and call ApplySettings afterwards. Changes to the steering type, the sensitivity
 * slider or automatic acceleration also reach a running race through ReinitDrivingInput. Init must
 * have found the controls before ApplySettings can touch them.
 */
#include "game/menus/GameSettings.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/Utility.h"
#include "game/race/MobileInput.h"
#include "game/services/SocialManager.h"
#include "game/ui/UIManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Application.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <cmath>
#include <exception>

namespace DevAroridi {

engine::SingleInstance<GameSettings> GameSettings::Instance;

GameSettings* GameSettings::GetInstance() {
    // Creation needs a UI root, so the result can be null. Init runs on each call but does its
    // work only once.
    if (!Instance && UIManager::GetUIRoot()) Instance = &UIManager::AttachOverlay<GameSettings>("GameSettingsUI");
    if (Instance) Instance->Init();
    return Instance;
}

GameSettingConfig GameSettings::DefaultConfig() {
    GameSettingConfig config;
    // Only a mobile platform gets the default steering type; elsewhere the on-screen wheel is
    // chosen.
    config.SteerType = engine::Application::isMobilePlatform() ? DefaultSteerType : VirtualSteerType;
    config.VirtualSteerSensitive = DefaultSensitive;
    config.GravitySteerSensitive = DefaultSensitive;
    return config;
}

namespace {

// A running race reads the changed controls at once.
void ReinitDrivingInput() {
    if (MobileInput::Instance) MobileInput::Instance->InitInput();
}

} // namespace

GameSettingConfig GameSettings::GetGameSettingsConfig() {
    // On the first start the defaults are written out as well as returned, so the next call finds
    // a record.
    if (!engine::StoredSettings::HasKey(GameSettingsKey)) {
        const GameSettingConfig defaults = DefaultConfig();
        SaveSettings(defaults);
        return defaults;
    }
    const std::string stored = engine::StoredSettings::GetString(GameSettingsKey);
    try {
        // The record is parsed over the defaults, so a field that FromJson does not write keeps
        // its default value.
        GameSettingConfig config = DefaultConfig();
        engine::FromJson(stored, config);
        return config;
    } catch (const std::exception& e) {
        // A damaged record must not stop every race start: the defaults take its place.
        engine::Log::Warning(std::string("Stored settings \"") + GameSettingsKey +
                             "\" unreadable, replaced by the defaults: " + e.what());
        const GameSettingConfig defaults = DefaultConfig();
        SaveSettings(defaults);
        return defaults;
    }
}

void GameSettings::SaveSettings(const GameSettingConfig& gsc) {
    engine::StoredSettings::SetString(GameSettingsKey, engine::ToJson(gsc));
}

// The listener changes at once and the record follows. The driving input is left alone, as it has
// no part in the volume.
void GameSettings::SetSoundVolume(float volume) {
    engine::AudioListener::set_volume(volume);
    GameSettingConfig config = GetGameSettingsConfig();
    config.SoundVolume = volume;
    SaveSettings(config);
}

void GameSettings::SetSteerType(int steerType) {
    // Types above 1 are dropped before anything is loaded or saved.
    if (steerType > 1) return;
    GameSettingConfig config = GetGameSettingsConfig();
    config.SteerType = steerType;
    SaveSettings(config);
    ReinitDrivingInput();
}

void GameSettings::SetAutoAcc(bool autoAcc) {
    GameSettingConfig config = GetGameSettingsConfig();
    config.AutoAcc = autoAcc;
    SaveSettings(config);
    ReinitDrivingInput();
}

void GameSettings::Init() {
    if (haveInit_) return;
    haveInit_ = true;
    Instance = this;
    engine::GameObject* self = &gameObject();
    UIManager::RequireUI<engine::Button>("OK", self).onClick.AddListener(this, [this] { OnOK(); });
    // The order of these pages must match the tabs below and the values of SettingTypes, because
    // ShowType compares a page's position with the type's number.
    for (const char* page : {"controlParent", "soundParent", "accountParent", "languageParent", "contactParent"})
        settingTypeGos.push_back(&UIManager::RequireUI(page, self));
    steer = &UIManager::RequireUI<engine::Toggle>("SteerToggle", self);
    steer->onValueChanged.AddListener(this, [this](bool on) { OnUseSteer(on); });
    gravity = &UIManager::RequireUI<engine::Toggle>("GravityToggle", self);
    gravity->onValueChanged.AddListener(this, [this](bool on) { OnUseGravity(on); });
    sensitiveSlider = &UIManager::RequireUI<engine::Slider>("sensitiveSlider", self);
    sensitiveSlider->onValueChanged.AddListener(this, [this](float v) { OnDragSensitive(v); });
    UIManager::RequireUI<engine::Button>("returnDefault", self).onClick.AddListener(this, [this] {
        OnUseDefaultControlSettings();
    });
    sensitiveText = &UIManager::RequireUI<engine::Text>("sensitiveText", self);
    soundVolumeSlider = &UIManager::RequireUI<engine::Slider>("SoundSlider", self);
    soundVolumeSlider->onValueChanged.AddListener(this, [this](float v) { OnDragVolume(v); });

    auto& languages = UIManager::RequireUI<engine::Dropdown>("LanagueDropdown", self);
    std::vector<engine::DropdownOption> options;
    for (const std::string& name : LocalizeManager::GetLanguageStrings()) options.push_back({name, ""});
    languages.set_options(options);
    // The current language is set silently and before the listener is added, so filling the list
    // does not count as a choice. The options must follow the order of LanguageType, since the
    // chosen index is cast straight back to it.
    languages.SetValueWithoutNotify(static_cast<int>(LocalizeManager::Instance().GetLanguage()));
    languages.onValueChanged.AddListener(this, [this](int index) { OnLanguageChanged(index); });

    // The link button, its text and the two icons are looked up inside the account page, not in
    // the whole screen.
    engine::GameObject& account = UIManager::RequireUI("accountParent", self);
    connectButtonText = &UIManager::RequireUI<engine::Text>("LinkButtonText", &account);
    UIManager::RequireUI<engine::Button>("LinkButton", &account).onClick.AddListener(this, [this] {
        OnConnectOrDisConnectPlatform();
    });
    googlePlayIcon = &UIManager::RequireUI("googlePlayIcon", &account);
    GameCenterIcon = &UIManager::RequireUI("GameCenterIcon", &account);
    UIManager::RequireUI<engine::Button>("EmailButton", self).onClick.AddListener(this, [this] { OnEmail(); });
    UIManager::RequireUI<engine::Button>("FacebookButton", self).onClick.AddListener(this, [this] {
        OnVisitFacebook();
    });

    const auto& version = ConfigFileManager::Instance().GetGamePlayConfig().Version;
    std::string text = "v";
    // Exactly three parts are shown, with 0 for a missing one: a version list of 1 and 4 gives
    // "v1.4.0", and a fourth part would be left out.
    for (size_t i = 0; i < 3; ++i) text += (i ? "." : "") + std::to_string(i < version.size() ? version[i] : 0);
    UIManager::RequireUI<engine::Text>("versionText", self).set_text(text);

    // Tab i opens page i: "lanuageButton" at 3 shows "languageParent", also at 3. The names must
    // match those of the UI objects letter for letter, odd spellings included. The lambda takes i
    // by value because it runs long after the loop has ended.
    const char* tabs[] = {"ControlButton", "soundButton", "acountButton", "lanuageButton", "contactButton"};
    for (int i = 0; i < 5; ++i)
        UIManager::RequireUI(tabs[i], self).AddComponent<SettingTypeButton>()->Init([this, i] {
            ShowType(static_cast<SettingTypes>(i));
        });
    // The tabs must exist before one can be selected, so this follows the loop.
    MutexButton::SelectFirstButton<SettingTypeButton>(0);
    ApplySettings();
}

void GameSettings::Show(bool show) {
    gameObject().SetActive(show);
    if (!show) return;
    ApplySettings();
    OnUpdateAccountUI();
}

void GameSettings::ShowType(SettingTypes type) {
    // One page is switched on and the others off in the same pass: type 2 leaves only
    // "accountParent" active.
    for (size_t i = 0; i < settingTypeGos.size(); ++i)
        settingTypeGos[i]->SetActive(static_cast<int>(i) == static_cast<int>(type));
}

void GameSettings::ApplySettings() {
    const GameSettingConfig config = GetGameSettingsConfig();
    engine::AudioListener::set_volume(config.SoundVolume);
    // While this is set, the toggle and slider handlers return at once, so filling the controls
    // cannot save values back or call ApplySettings again.
    applying_ = true;
    // The two steering types keep separate sensitivities, and the one slider shows that of the
    // active type.
    const float sensitivity = config.SteerType != 0 ? config.GravitySteerSensitive : config.VirtualSteerSensitive;
    // Turns the sensitivity into a slider position, the reverse of the Lerp in OnDragSensitive. On
    // a slider from 0 to 1, a value midway between minSen and maxSen gives 0.5, and the text below
    // reads 50.
    sensitiveSlider->SetValueWithoutNotify(engine::Mathf::InverseLerp(minSen, maxSen, sensitivity));
    steer->SetIsOnWithoutNotify(config.SteerType == VirtualSteerType);
    gravity->SetIsOnWithoutNotify(config.SteerType == GravitySteerType);
    soundVolumeSlider->SetValueWithoutNotify(config.SoundVolume);
    // The slider's position in percent (rounded off the float error), not the sensitivity itself.
    sensitiveText->set_text(std::to_string(static_cast<int>(sensitiveSlider->value() * 100 + 1e-3f)));
    applying_ = false;
}

void GameSettings::OnUseSteer(bool on) {
    // Switching from one toggle to the other can report an "off" as well as an "on"; only the "on"
    // picks a type, so the choice is saved once.
    if (!on || applying_) return;
    SetSteerType(VirtualSteerType);
    ApplySettings();
    SoundPlayer::PlayClickButtonSoundSmall();
}

void GameSettings::OnUseGravity(bool on) {
    if (!on || applying_) return;
    SetSteerType(GravitySteerType);
    // Moves the slider and its text to the sensitivity kept for tilt steering.
    ApplySettings();
    SoundPlayer::PlayClickButtonSoundSmall();
}

void GameSettings::OnDragSensitive(float v) {
    if (applying_) return;
    GameSettingConfig config = GetGameSettingsConfig();
    const float sensitivity = engine::Mathf::Lerp(minSen, maxSen, v);
    // Only the active type's sensitivity is changed; the other keeps its stored value for when the
    // player switches back.
    if (config.SteerType != 0) config.GravitySteerSensitive = sensitivity;
    else config.VirtualSteerSensitive = sensitivity;
    SaveSettings(config);
    // Comes after the save, because it reloads the record and would otherwise move the slider back
    // to the old value.
    ApplySettings();
    ReinitDrivingInput();
}

void GameSettings::OnUseDefaultControlSettings() {
    // Starting from the stored record leaves the automatic acceleration and the sound volume as
    // the player set them.
    GameSettingConfig config = GetGameSettingsConfig();
    config.SteerType = GravitySteerType;
    config.VirtualSteerSensitive = DefaultSensitive;
    config.GravitySteerSensitive = DefaultSensitive;
    SaveSettings(config);
    ApplySettings();
    SoundPlayer::PlayClickButtonSoundSmall();
}

void GameSettings::OnDragVolume(float v) {
    // The volume is saved with each change the slider reports, so nothing is left to store when
    // the screen closes.
    if (!applying_) SetSoundVolume(v);
}

void GameSettings::OnLanguageChanged(int index) {
    LocalizeManager::Instance().SetLanguage(static_cast<LanguageType>(index));
}

void GameSettings::OnUpdateAccountUI() {
    // Without a SocialManager the player counts as not signed in, and the button offers to
    // connect.
    const bool signedIn = SocialManager::Instance && SocialManager::Instance->HaveSignedIn();
    connectButtonText->set_text(LocalizeManager::Instance().Translate(signedIn ? "connected" : "connect", true));
    GameCenterIcon->SetActive(false);
    googlePlayIcon->SetActive(true);
}

void GameSettings::OnConnectOrDisConnectPlatform() {
    // Works in one direction only: a click signs in, and does nothing when the player is already
    // signed in.
    if (SocialManager::Instance && !SocialManager::Instance->HaveSignedIn()) SocialManager::Instance->SignIn(false);
}

void GameSettings::OnEmail() {
    engine::Log::Info("OnEmail");
    Utility::SendEmail(SupportEmail, "your subject", "your content");
}

void GameSettings::OnVisitFacebook() {
    engine::Log::Info("OnVisitFacebook");
    // The link as it is: escaping a whole URL would turn "https://" into "https%3A%2F%2F".
    engine::Application::OpenURL(FacebookPage);
}

void GameSettings::OnOK() {
    // Nothing is saved here, because the controls store their changes as they are made.
    Show(false);
    SoundPlayer::PlayCancelSound();
}

void SettingTypeButton::Init(std::function<void()> action) {
    BaseInit();
    act = std::move(action);
    // On an object without a Button the action is kept, but no click is linked to it.
    if (auto* button = gameObject().GetComponent<engine::Button>())
        button->onClick.AddListener(this, [this] { OnClick(); });
}

void SettingTypeButton::OnClick() {
    // The shared click handling of the base class runs first, then the tab's own action opens its
    // page; a tab without an action stops after the first step.
    MutexButton::OnClick();
    if (act) act();
}

} // namespace DevAroridi

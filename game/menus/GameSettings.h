#pragma once
#include "game/data/GameSettingConfig.h"
#include "game/ui/MutexButton.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Slider;
class Text;
class Toggle;
} // namespace engine

namespace DevAroridi {

enum class SettingTypes : int { control = 0, sound = 1, account = 2, language = 3, contact = 4 };

// The settings overlay (control, sound, account, language and contact pages) and the owner of
// the stored settings record: every change reads the record, changes one part and stores it
// whole; each control applies at once.
class GameSettings : public engine::Component {
public:
    static engine::SingleInstance<GameSettings> Instance;
    static constexpr float minSen = 0.3f;
    static constexpr float maxSen = 2.5f;
    static constexpr const char* GameSettingsKey = GameSettingConfig::SaveKey;
    static constexpr int VirtualSteerType = 0; // the on-screen steering wheel
    static constexpr int GravitySteerType = 1; // tilt steering
    static constexpr int DefaultSteerType = 1;
    static constexpr float DefaultSensitive = 1.5f;
    static constexpr const char* SupportEmail = "support@streetrace.example";
    static constexpr const char* FacebookPage = "https://www.facebook.com/streetrace.game";

    engine::Ref<engine::Toggle> steer;
    engine::Ref<engine::Toggle> gravity;
    engine::Ref<engine::Slider> soundVolumeSlider;
    engine::Ref<engine::Slider> sensitiveSlider;
    std::vector<engine::Ref<engine::GameObject>> settingTypeGos;
    engine::Ref<engine::Text> sensitiveText;
    engine::Ref<engine::Text> connectButtonText;
    engine::Ref<engine::GameObject> googlePlayIcon;
    engine::Ref<engine::GameObject> GameCenterIcon;

    // Made on first use under the UI root's child "GameSettingsUI"; none without a UI.
    static GameSettings* GetInstance();
    void Init();
    void Show(bool show);

    // The stored record; the defaults are stored first when there is none, and replace a
    // stored value that cannot be read (with a log line).
    static GameSettingConfig GetGameSettingsConfig();
    static GameSettingConfig DefaultConfig();
    static void SaveSettings(const GameSettingConfig& gsc);
    static void SetSoundVolume(float volume);
    static void SetSteerType(int steerType);
    static void SetAutoAcc(bool autoAcc);

    void ShowType(SettingTypes type);
    void ApplySettings();
    void OnUseSteer(bool on);
    void OnUseGravity(bool on);
    void OnDragSensitive(float v);
    void OnUseDefaultControlSettings();
    void OnDragVolume(float v);
    void OnLanguageChanged(int index);
    void OnUpdateAccountUI();
    void OnConnectOrDisConnectPlatform();
    void OnEmail();
    void OnVisitFacebook();
    void OnOK();

    void Awake() override { Instance = this; }

private:
    bool haveInit_ = false;
    bool applying_ = false; // the controls are being set from the record: their events change nothing
};

// A tab of the settings overlay.
class SettingTypeButton : public MutexButton {
public:
    std::function<void()> act;

    void Init(std::function<void()> action);
    void OnClick() override;
};

} // namespace DevAroridi

#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace engine {
class Button;
struct Gesture;
} // namespace engine

namespace DevAroridi {

class NativeShare;

// The main menu, shown over the garage scene's slowly turning car: the way into ghost races,
// the garage screens and the overlays. It owns the menu's camera pose and keeps the garage's
// turned angle while the other screens see it unturned.
class ModeSelectUI : public engine::Component {
public:
    static engine::SingleInstance<ModeSelectUI> Instance;

    engine::Ref<engine::Button> startGhostPKButton;
    engine::Ref<engine::Button> GarageButton;
    engine::Ref<engine::Button> UpgradeCarButton;
    engine::Ref<engine::Button> TunePartsButton;
    engine::Ref<engine::Button> PaintButton;
    engine::Ref<engine::Button> DecalButton;
    engine::Ref<NativeShare> nativeShare;
    // The new-log badge on the racing-log button; the upgrade badge is under the upgrade button.
    engine::Ref<engine::GameObject> messageGantan;
    engine::Ref<engine::GameObject> upgradeGantan;
    engine::Quaternion lastGarageRot = engine::Quaternion::Euler(0, 67, 0);
    engine::Vector3 ModeSelectCameraPos{4.162f, 1.376f, -1.106f};
    engine::Vector3 ModelSelectCameraRot{16.97f, -94.04f, 0};

    void Show(bool show) { gameObject().SetActive(show); }
    void EnterModeSelect();
    void ExitModeSelect();
    // The upgrade badge: a car that can be upgraded now.
    void CheckGantan();
    // The new-log badge.
    void RefreshSomeUI();
    void OnSwipe(const engine::Gesture& gesture);

    void OnClickGhost();
    void OnClickGarage();
    void OnClickUpgradeCar();
    void OnChangeCarParts();
    void OnClickPaintCar();
    void OnClickDecalCar();
    void onClickSettings();
    void OnClickStore();
    void OnClickRewardADs();
    void OnClickMedalRanking();
    void OnShowAchievementsUI();
    void OnRateApp();
    void OnInviteFriend();
    void OnClickMessage();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Button* Bind(const char* name, void (ModeSelectUI::*handler)(), const engine::GameObject* parent = nullptr);
    void OpenTuneScreen();
    engine::Transform* GarageRoot() const;

    uint64_t swipeSubscription_ = 0;
    engine::Ref<engine::GameObject> turnedRoot_; // the garage root the menu's angle was put on
};

} // namespace DevAroridi

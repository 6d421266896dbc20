#pragma once
#include "game/menus/StartGameUIType.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <functional>
#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace DevAroridi {

class GarageUI;
class GhostSelectUI;
class ModeSelectUI;
class ViewCarUI;

// The front end: the top-level screen StartUI. It holds three sub-screens of which exactly one
// is active (the main menu, the track and ghost selection, the garage), the shared Return and
// Next buttons, the player info bar and the car viewer. Overlays opened over it set the current
// sub-screen aside with HideCurrentUI and bring it back with ShowCurrentUI.
// Attached by the UI manager to the root's child "StartGameUI".
class StartGameUI : public engine::Component {
public:
    using Action = std::function<void()>;

    static engine::SingleInstance<StartGameUI> Instance;
    static constexpr float PeekDataTimeSpan = 120.0f; // seconds between quiet player-data requests

    engine::Ref<ModeSelectUI> modeSelectUI;
    engine::Ref<GhostSelectUI> ghostSelectUI;
    engine::Ref<GarageUI> garageUI;
    engine::Ref<engine::GameObject> returnButton;
    engine::Ref<engine::Button> returnBtn;
    engine::Ref<engine::Button> GoToNextBtn;
    engine::Ref<ViewCarUI> viewCarUI;
    // The sub-screens in StartGameUIType order.
    std::vector<engine::Ref<engine::GameObject>> allUIs;
    engine::Ref<engine::Text> moneyText;
    engine::Ref<engine::Text> fuelText;
    engine::Ref<engine::Text> playerNameText;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> MedalCountText;
    engine::Ref<engine::GameObject> PlayerInfoPanel;
    bool isShowRenturnButton = true;
    Action curReturnAct;
    bool savedShowRenturnButton = true;
    Action savedReturnAct;
    // The active sub-screen.
    StartGameUIType currentUIType = StartGameUIType::ModeSelect;
    float curPeakTime = 0;

    // Shows or hides the front end (and loads or releases the garage scene behind it).
    void Show(bool show);
    // Exactly the sub-screen `type` is active afterwards.
    void ShowUI(StartGameUIType type);
    void ReturnToModeSelect() { ShowUI(StartGameUIType::ModeSelect); }
    // The shared Return button; a null action goes back to the main menu.
    void ShowReturnButton(bool show, Action act);
    void ShowGoToNextButton(bool show, Action act);
    engine::GameObject* GetGoToNextBtn() const;
    void StoreReturnButtonState();
    void RestoreReturnButtonState();
    // Dims the current sub-screen while an overlay is open, and brings it back.
    void HideCurrentUI();
    void ShowCurrentUI();
    // Hides (true) or shows the gold and fuel counters.
    void HideMoneyAndFuelButton(bool hideOrShow);
    void ShowPlayerInfoPanel(bool show);
    // Refreshes the player info bar from the player record.
    void UpdatePlayerInfoUI();
    ViewCarUI* GetViewCarUI();
    // The info bar's "AddFuel": the store on its fuel tab.
    void OnAddFuel();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetCurrentUIVisible(bool visible);
};

} // namespace DevAroridi

#pragma once
#include "game/menus/StartGameUIType.h"

#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"

namespace DevAroridi {

// The front end: the top-level screen StartUI with its sub-screens and player info bar.
// Attached by the UI manager to the root's child "StartGameUI"; the menus fill it in.
class StartGameUI : public engine::Component {
public:
    static engine::SingleInstance<StartGameUI> Instance;

    // The active sub-screen.
    StartGameUIType currentUIType = StartGameUIType::ModeSelect;

    // Shows the sub-screen `type` (the main menu, the ghost selection or the garage).
    void ShowUI(StartGameUIType type);
    // Shows or hides the front end (and loads or releases the garage scene).
    void Show(bool show);
    // Dims the current sub-screen while an overlay is open, and brings it back.
    void HideCurrentUI();
    void ShowCurrentUI();
    // Refreshes the player info bar from the player record.
    void UpdatePlayerInfoUI();

    void Awake() override;
};

} // namespace DevAroridi

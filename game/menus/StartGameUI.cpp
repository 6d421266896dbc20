#include "game/menus/StartGameUI.h"

#include "game/frame/GameDataManager.h"

namespace DevAroridi {

engine::SingleInstance<StartGameUI> StartGameUI::Instance;

void StartGameUI::Awake() {
    Instance = this;
    // The info bar follows every change of the player record.
    GameDataManager::Instance().PlayerDataChanged.Subscribe(this, [this] { UpdatePlayerInfoUI(); });
}

// The menus subsystem fills these in.
void StartGameUI::ShowUI(StartGameUIType type) { currentUIType = type; }
void StartGameUI::Show(bool) {}
void StartGameUI::HideCurrentUI() {}
void StartGameUI::ShowCurrentUI() {}
void StartGameUI::UpdatePlayerInfoUI() {}

} // namespace DevAroridi

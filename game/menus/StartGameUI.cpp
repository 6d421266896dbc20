#include "game/menus/StartGameUI.h"

namespace DevAroridi {

engine::SingleInstance<StartGameUI> StartGameUI::Instance;

// The menus subsystem fills these in.
void StartGameUI::ShowUI(StartGameUIType type) { currentUIType = type; }
void StartGameUI::Show(bool) {}
void StartGameUI::HideCurrentUI() {}
void StartGameUI::ShowCurrentUI() {}
void StartGameUI::UpdatePlayerInfoUI() {}

} // namespace DevAroridi

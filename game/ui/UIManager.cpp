#include "game/ui/UIManager.h"

namespace DevAroridi {

UIManager* UIManager::Instance = nullptr;

engine::GameObject* UIManager::GetUIRoot() { return nullptr; }

void UIManager::UpdateMyPlayerData() {}

} // namespace DevAroridi

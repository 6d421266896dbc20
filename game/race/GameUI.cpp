#include "game/race/GameUI.h"

namespace DevAroridi {

GameUI* GameUI::Instance = nullptr;

} // namespace DevAroridi

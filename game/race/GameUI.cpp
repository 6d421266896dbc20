#include "game/race/GameUI.h"

namespace DevAroridi {

engine::SingleInstance<GameUI> GameUI::Instance;

} // namespace DevAroridi

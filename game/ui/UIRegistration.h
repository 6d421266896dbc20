#pragma once

namespace DevAroridi {

// Gives the shared layer the screen framework's message line (the player-data store's
// shortfall notice).
void RegisterUI();

} // namespace DevAroridi

#pragma once

namespace DevAroridi {

// Attaches the login screen and hands the request writers to the layers below that send
// requests (the player-data store, the screen framework's dialogs).
void RegisterNet();

} // namespace DevAroridi

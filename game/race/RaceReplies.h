#pragma once

namespace DevAroridi {

// Connects the race to the online client: a start ticket starts the ghost race, the finish
// reply reaches the result screen, the reply handlers show the race layer's coin banner and the
// finish request reads the race clock. Called once at start-up (game/boot); calling it again
// replaces the first registration.
void RegisterRaceReplies();

} // namespace DevAroridi

#pragma once

namespace DevAroridi {

// Connects the front end to the online client: the main menu, track selection, store,
// rankings and video overlay hear the replies they asked for. Called once at start-up
// (game/boot); calling it again replaces the first registration.
void RegisterMenuReplies();

} // namespace DevAroridi

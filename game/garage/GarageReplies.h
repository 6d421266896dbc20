#pragma once

namespace DevAroridi {

// Connects the garage to the online client: the tuning, upgrade, decal and car-view screens
// hear the replies they asked for, and the login finds the garage scene to load and wait for.
// Called once at start-up (game/boot); calling it again replaces the first registration.
void RegisterGarageReplies();

} // namespace DevAroridi

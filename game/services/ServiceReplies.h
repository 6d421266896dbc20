#pragma once

namespace DevAroridi {

// Connects the services to the online client: the achievement rules and the social platform
// hear the replies they follow, and the request writers find the adverts' video flags. Called
// once at start-up (game/boot); calling it again replaces the first registration.
void RegisterServiceReplies();

} // namespace DevAroridi

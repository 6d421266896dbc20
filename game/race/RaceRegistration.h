#pragma once

namespace DevAroridi {

// Attaches the race's screens (the in-race display, the result screen) and names the race
// camera for the loading screen.
void RegisterRace();

} // namespace DevAroridi

#pragma once

namespace DevAroridi {

// Attaches the front end and lets the spending confirmation set its open page aside.
void RegisterMenus();
// The race's way in and out: the front end hides at the start and comes back on the page the
// race ends on; the first race opens the how-to-play guide. Part of RegisterMenus.
void RegisterRaceEvents();

} // namespace DevAroridi

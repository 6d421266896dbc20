#pragma once

namespace DevAroridi {

// Start-up wiring of the services layer into the layers below it: the screens' rewarded-video
// requests go to the advert manager. Called once by the start-up (RegisterGameTypes).
void RegisterServices();

} // namespace DevAroridi

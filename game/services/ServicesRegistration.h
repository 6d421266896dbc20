#pragma once

namespace DevAroridi {

// Wires the services into the layers below at start-up: the screens' rewarded videos play
// through the advert manager, and the spending confirmation's finished video marks the next
// request free.
void RegisterServices();

} // namespace DevAroridi

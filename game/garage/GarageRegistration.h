#pragma once

namespace DevAroridi {

// Registers the garage's component types and sets the hooks through which the layers below
// reach the garage: the decals of every car built, the display cars of the loading screen and
// the model-to-image renderer once the screens are up.
void RegisterGarage();

} // namespace DevAroridi

#pragma once

namespace DevAroridi {

// Registers the garage's component types and creates the model-to-image renderer once the
// screens are up.
void RegisterGarage();

} // namespace DevAroridi

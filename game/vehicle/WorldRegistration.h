#pragma once

namespace DevAroridi {

// Registers the car's component types and what the shared layer asks of the car layer (the
// traffic-car templates' mesh batching).
void RegisterWorld();

} // namespace DevAroridi

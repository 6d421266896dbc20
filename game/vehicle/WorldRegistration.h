#pragma once

namespace DevAroridi {

// Registers the world layer's component types (the car's, and the track's with the fields
// that track scenes set) and fills what the lower layers leave for it: the traffic-car
// templates' mesh batching, the player's drive distance and the ghost recording for the
// player-data store, and the route look-ups of the road decals and the finish-line effect.
void RegisterWorld();

// Back to no race and no level: what the world layer keeps outside objects (a restart step).
void ResetWorldState();

} // namespace DevAroridi

#pragma once
// A race on one of the game's tracks as the benches measure it: the player's car (its
// tracker with the computer at the wheel), the computer rival and the full traffic load of the
// track's row (every slot position of its density row filled within the traffic window around
// the player), all with their drivers, after 100 fixed steps under way.
#include <string>

namespace bench {

// Which track: the longest route (most to simulate) or the row with the densest traffic (most
// cars in view).
enum class RaceTrack { Longest, DensestTraffic };

struct FullTrafficRace {
    int cars = 0;      // the player, the rival and the traffic
    std::string track; // the scene's name
};

// Resets the engine and the game's world first; aborts when the content has no such race.
FullTrafficRace SetUpFullTrafficRace(float fixedStep, RaceTrack which);

// Clears what the race left in the game's world state and configuration store.
void TearDownFullTrafficRace();

} // namespace bench

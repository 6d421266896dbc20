#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The game's shared random generator; seeded with InitState for repeatable runs.
class Random {
public:
    static void InitState(int seed);
    // An integer in [minInclusive, maxExclusive); min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float value(); // [0, 1]

private:
    static std::mt19937& Generator();
};

} // namespace engine

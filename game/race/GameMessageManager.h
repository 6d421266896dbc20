#pragma once
#include <cstdint>

namespace DevAroridi {

// The race and reward messages (coin, fuel and race notices).
// The race subsystem fills it in; until then the coin notice only counts its calls.
class GameMessageManager {
public:
    static GameMessageManager& Instance();

    int coinMessageCalls = 0;

    // The coin-icon banner with the localised "getCoin" text.
    void ShowMessageGetCoin(uint32_t coins);
};

} // namespace DevAroridi

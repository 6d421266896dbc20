#pragma once
#include "game/race/GameMessageType.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// The localised race messages on the in-race screen's message panel, and the coin notice.
class GameMessageManager {
public:
    static constexpr float MessageTime = 3.5f;

    static GameMessageManager& Instance();

    void ShowGameStartTitle();
    void ShowRivalFinishMessage();
    void ShowTimeOverMessage();
    void ShowReverseDriveMessage();
    void ShowDriftDistanceMessage(int metres);
    // Metres to go (below 500 m, at full size at once) or whole kilometres.
    void ShowLeftDistance(int distance, bool metres);
    void ShowBrushPastMessage();
    // The coin-icon banner with the localised "getCoin" text.
    void ShowMessageGetCoin(uint32_t coins);

    // The key's text with {0} replaced by the number.
    static std::string Format(const std::string& key, int64_t number, bool forTitle = false);

private:
    static void Show(const std::string& text, GameMessageType type, bool fadeIn = true);
    std::string MessageStringBuiler;
};

} // namespace DevAroridi

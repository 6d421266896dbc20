#pragma once
#include "game/ui/MessageIconType.h"

#include <cstdint>
#include <functional>
#include <string>

namespace DevAroridi {

// What the reply handlers show the player: banners, the coin notice and message lines. Each is
// also written to the debug log. Without a UI (a headless client before the screens are set
// up) only the log line remains, so a reply's store changes and call-backs still happen.
class ReplyNotices {
public:
    // Shows the coin-icon banner with the localised "getCoin" text; set at start-up by the race
    // layer, which owns that banner (GameMessageManager).
    static std::function<void(uint32_t coins)> ShowCoinBanner;

    // A notice banner (MessageUIManager).
    static void Banner(MessageIconType icon, const std::string& text);
    // The coin banner (ShowCoinBanner).
    static void CoinNotice(uint32_t coins);
    // A red message line.
    static void ErrorLine(const std::string& text);
    // A white message line.
    static void MessageLine(const std::string& text);
};

} // namespace DevAroridi

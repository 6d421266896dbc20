#pragma once
#include "game/data/DailyRewardExpCoin.h"
#include "game/net/BaseMessageHandler.h"

#include "engine/core/Event.h"

#include <cstdint>
#include <vector>

namespace DevAroridi {

// Reply 104: the player data and daily counters. The full reply (after login) also carries the
// server's version and opens the front end; the quiet refresh only replaces the data.
class ResponsePlayerDataHandler : public ClientBaseMsgHandler {
public:
    // Raised once the player data and counters are in the store (every 104).
    static engine::Event<> Stored;
    // Raised after the full reply of a login opened the front end (StartUI is shown): the front
    // end picks its page and the platform sign-in starts.
    static engine::Event<> FrontEndOpened;

    void Execute(engine::NetIncomingMessage& message) override;

    // Reads the reply and applies it (also the one place that shows the daily notices).
    static void ProcessPlayerData(engine::NetIncomingMessage& message);
    // Against the local GamePlayServerConfig.Version: equal, true; only the third number
    // differs, the optional update dialog and true; the first or second differs, the forced
    // update dialog and false (the front end does not open).
    static bool CheckVersion(int32_t version0, int32_t version1, int32_t version2);

private:
    static void ShowDailyNotices(const std::vector<DailyRewardExpCoin>& daily);
};

} // namespace DevAroridi

#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace DevAroridi {

// The requests that code below the online client sends: the player-data store and the screen
// framework's own dialogs. The online client fills these in at start-up with its request
// writers; unfilled, a request is not sent and reports false, as when no network manager exists.
struct ServerRequests {
    // 103 with the full data, waiting for 104 behind the centre spinner.
    static std::function<bool()> RequestFullPlayerData;
    // 103 without waiting (the quiet refresh).
    static std::function<bool()> PeekPlayerData;
    // 127: item type, item parameter, car slot.
    static std::function<bool(int32_t, int32_t, uint8_t)> BuyItem;
    // 139: the name, car slot.
    static std::function<bool(const std::string&, uint8_t)> SetCarName;
    // Sends the request that timed out once more (the retry dialog's Retry).
    static std::function<void()> RetryCurrentMessage;
};

} // namespace DevAroridi

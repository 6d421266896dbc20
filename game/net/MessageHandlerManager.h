#pragma once
#include "game/frame/Singleton.h"

namespace DevAroridi {

// The registry of reply handlers by message type; filled in with the online client.
class MessageHandlerManager {
public:
    static MessageHandlerManager& Instance() { return Singleton<MessageHandlerManager>::Instance(); }

    // Forgets every registered handler (a restart registers them again).
    void Clear() {}
};

} // namespace DevAroridi

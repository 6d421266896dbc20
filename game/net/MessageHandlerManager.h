#pragma once
#include "game/frame/Singleton.h"
#include "game/net/BaseMessageHandler.h"

#include "engine/net/NetIncomingMessage.h"

#include <cstdint>
#include <map>
#include <memory>

namespace DevAroridi {

// The reply handlers by message type. Everything here runs on the main thread.
class MessageHandlerManager {
public:
    static MessageHandlerManager& Instance() { return Singleton<MessageHandlerManager>::Instance(); }

    std::map<uint16_t, std::shared_ptr<BaseMessageHandler>> AllMessageHandler;

    // Adds the pair; a type that already has a handler raises std::logic_error.
    void RegisterHandler(uint16_t messageType, std::shared_ptr<BaseMessageHandler> handler);
    // Peeks the type; when a handler is registered for it, consumes the type and runs the
    // handler. False for a message too short for a type, a type without a handler, or a
    // handler that failed (the failure is logged; what it changed before stays changed).
    bool ProcessMessage(engine::NetIncomingMessage& message);
    // Forgets every registered handler (a restart registers them again). Safe inside a
    // handler: the running one lives until it returns.
    void Clear() { AllMessageHandler.clear(); }
};

} // namespace DevAroridi

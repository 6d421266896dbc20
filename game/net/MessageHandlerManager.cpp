/*
 * Routes a received message to the handler registered under the 16-bit type at its front.
 * Registration fills one table with a single handler per type; dispatch looks the type up there,
 * notes it in the handler and lets the handler read the body.
 */
#include "game/net/MessageHandlerManager.h"

#include "engine/core/Log.h"

#include <stdexcept>
#include <string>

namespace DevAroridi {

void MessageHandlerManager::RegisterHandler(uint16_t messageType, std::shared_ptr<BaseMessageHandler> handler) {
    if (!handler) throw std::invalid_argument("RegisterHandler: no handler for type " + std::to_string(messageType));
    if (!AllMessageHandler.emplace(messageType, std::move(handler)).second)
        throw std::logic_error("RegisterHandler: type " + std::to_string(messageType) + " already has a handler");
}

bool MessageHandlerManager::ProcessMessage(engine::NetIncomingMessage& message) {
    try {
        const uint16_t type = message.PeekUInt16();
        auto it = AllMessageHandler.find(type);
        if (it == AllMessageHandler.end()) {
            engine::Log::Warning("No handler for message type " + std::to_string(type));
            return false;
        }
        // Held here so that a restart run by the handler (which clears the table) cannot free it.
        std::shared_ptr<BaseMessageHandler> handler = it->second;
        // The type was only peeked until now; consuming it here makes Execute start at the first
        // byte of the body.
        message.ReadUInt16();
        handler->MsgType = type;
        handler->Execute(message);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("A message could not be handled: ") + e.what());
        return false;
    }
}

} // namespace DevAroridi

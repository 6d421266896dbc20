/*
 * Turns the status, message type and delivery method enums into their enumerators' names, as
 * string literals the caller must not free. The switches have no default case, so a compiler that
 * warns about unhandled enumerators can point at a newly added one.
 */
#include "engine/net/NetTypes.h"

namespace engine {

const char* ToString(NetConnectionStatus status) {
    switch (status) {
    case NetConnectionStatus::None: return "None";
    case NetConnectionStatus::InitiatedConnect: return "InitiatedConnect";
    case NetConnectionStatus::ReceivedInitiation: return "ReceivedInitiation";
    case NetConnectionStatus::RespondedAwaitingApproval: return "RespondedAwaitingApproval";
    case NetConnectionStatus::RespondedConnect: return "RespondedConnect";
    case NetConnectionStatus::Connected: return "Connected";
    case NetConnectionStatus::Disconnecting: return "Disconnecting";
    case NetConnectionStatus::Disconnected: return "Disconnected";
    }
    // Reached by a number without an enumerator, such as 8 cast to the enum; the fixed underlying
    // type makes that a valid value, so callers get text, not null.
    return "Unknown";
}

const char* ToString(NetIncomingMessageType type) {
    switch (type) {
    case NetIncomingMessageType::StatusChanged: return "StatusChanged";
    case NetIncomingMessageType::Data: return "Data";
    case NetIncomingMessageType::VerboseDebugMessage: return "VerboseDebugMessage";
    case NetIncomingMessageType::DebugMessage: return "DebugMessage";
    case NetIncomingMessageType::WarningMessage: return "WarningMessage";
    case NetIncomingMessageType::ErrorMessage: return "ErrorMessage";
    }
    return "Unknown";
}

const char* ToString(NetDeliveryMethod method) {
    switch (method) {
    case NetDeliveryMethod::Unknown: return "Unknown";
    case NetDeliveryMethod::Unreliable: return "Unreliable";
    case NetDeliveryMethod::ReliableUnordered: return "ReliableUnordered";
    case NetDeliveryMethod::ReliableOrdered: return "ReliableOrdered";
    }
    // An unlisted number such as 2 reads the same as the enumerator with value 0.
    return "Unknown";
}

} // namespace engine

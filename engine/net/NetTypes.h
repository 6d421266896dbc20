#pragma once
#include <cstdint>
#include <stdexcept>

namespace engine {

// A connection as the local peer knows it: unique within one NetClient or NetServer, never 0.
using NetConnectionId = std::uint64_t;

// Misuse of a peer (connecting twice, sending a message over the size limit, a bad setting)
// or a socket that cannot be opened.
class NetException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The states of one connection. The numbers are fixed: status messages carry them as a byte.
enum class NetConnectionStatus : std::uint8_t {
    None = 0,
    InitiatedConnect = 1,
    ReceivedInitiation = 2,
    RespondedAwaitingApproval = 3,
    RespondedConnect = 4,
    Connected = 5,
    Disconnecting = 6,
    Disconnected = 7,
};

// What an incoming message is. Data carries a message of the application; StatusChanged a
// connection status byte and a reason string; the four text kinds one string.
enum class NetIncomingMessageType : std::uint8_t {
    StatusChanged,
    Data,
    VerboseDebugMessage,
    DebugMessage,
    WarningMessage,
    ErrorMessage,
};

// How a message travels. Both reliable methods are delivered in order (stricter than unordered
// asks); the unreliable one may be lost or arrive out of order.
enum class NetDeliveryMethod : std::uint8_t {
    Unknown = 0,
    Unreliable = 1,
    ReliableUnordered = 34,
    ReliableOrdered = 67,
};

enum class NetSendResult {
    Queued,             // handed to the socket thread
    FailedNotConnected, // no such connection, or it is not (yet or any more) connected
};

const char* ToString(NetConnectionStatus status);
const char* ToString(NetIncomingMessageType type);
const char* ToString(NetDeliveryMethod method);

} // namespace engine

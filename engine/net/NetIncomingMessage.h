#pragma once
#include "engine/net/NetBuffer.h"
#include "engine/net/NetTypes.h"

#include <cstdint>
#include <span>

namespace engine {

// A message taken from a peer's incoming queue: a NetBuffer to read from, plus what it is and
// who sent it. The body of each kind:
//   Data           the bytes the remote application wrote
//   StatusChanged  byte status (NetConnectionStatus), string reason
//   *Message       string text (the peer's own debug, warning and error notes)
class NetIncomingMessage : public NetBuffer {
public:
    NetIncomingMessage() = default;
    NetIncomingMessage(NetIncomingMessageType type, std::span<const std::uint8_t> body)
        : NetBuffer(body), type_(type) {}

    NetIncomingMessageType MessageType() const { return type_; }
    NetDeliveryMethod DeliveryMethod() const { return deliveryMethod_; }
    // Always 0: messages travel on one sequence.
    int SequenceChannel() const { return 0; }
    // The local id of the connection it came over (0 for notes not tied to one).
    NetConnectionId SenderConnection() const { return senderConnection_; }
    // The 64-bit identifier the remote peer announced in the handshake (0 before it).
    std::uint64_t SenderUniqueIdentifier() const { return senderUniqueIdentifier_; }

    void SetMessageType(NetIncomingMessageType type) { type_ = type; }
    void SetDeliveryMethod(NetDeliveryMethod method) { deliveryMethod_ = method; }
    void SetSender(NetConnectionId connection, std::uint64_t uniqueIdentifier) {
        senderConnection_ = connection;
        senderUniqueIdentifier_ = uniqueIdentifier;
    }

private:
    NetIncomingMessageType type_ = NetIncomingMessageType::Data;
    NetDeliveryMethod deliveryMethod_ = NetDeliveryMethod::Unknown;
    NetConnectionId senderConnection_ = 0;
    std::uint64_t senderUniqueIdentifier_ = 0;
};

} // namespace engine

/*
 * Turns handshake fields, goodbye reasons and message bodies into the bytes of one packet each,
 * and reads them back. The Make functions put the kind byte first, while the Read functions expect
 * it already removed, since the receiver needs it to choose the parser. Control packets go through
 * a NetBuffer, so each reader must take its fields in the order its writer put them.
 */
#include "engine/net/NetPacket.h"

#include "engine/net/NetBuffer.h"

namespace engine {

namespace {

// Copies the bytes out, since the buffer they come from is a local of the calling function.
std::vector<std::uint8_t> Finish(const NetBuffer& buffer) {
    auto bytes = buffer.Data();
    return {bytes.begin(), bytes.end()};
}

} // namespace

// The method's own number serves as the kind byte, so a 10-byte body sent with method 67 becomes
// 11 bytes starting with 67.
std::vector<std::uint8_t> NetPacket::MakeData(NetDeliveryMethod method, std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> packet;
    packet.reserve(body.size() + 1);
    packet.push_back(static_cast<std::uint8_t>(method));
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

std::vector<std::uint8_t> NetPacket::MakeHello(std::string_view appIdentifier, std::uint64_t uniqueIdentifier,
                                               std::span<const std::uint8_t> hail) {
    NetBuffer buffer;
    buffer.Write(std::uint8_t{Hello});
    buffer.Write(kProtocolVersion);
    buffer.Write(appIdentifier);
    buffer.Write(uniqueIdentifier);
    buffer.WriteBytes(hail);
    return Finish(buffer);
}

std::vector<std::uint8_t> NetPacket::MakeAccept(std::uint64_t uniqueIdentifier) {
    NetBuffer buffer;
    buffer.Write(std::uint8_t{Accept});
    buffer.Write(uniqueIdentifier);
    return Finish(buffer);
}

std::vector<std::uint8_t> NetPacket::MakeGoodbye(std::string_view reason) {
    NetBuffer buffer;
    buffer.Write(std::uint8_t{Goodbye});
    buffer.Write(reason);
    return Finish(buffer);
}

NetDeliveryMethod NetPacket::DataMethod(std::uint8_t kind) {
    switch (static_cast<NetDeliveryMethod>(kind)) {
    case NetDeliveryMethod::Unreliable:
    case NetDeliveryMethod::ReliableUnordered:
    case NetDeliveryMethod::ReliableOrdered: return static_cast<NetDeliveryMethod>(kind);
    default: return NetDeliveryMethod::Unknown;
    }
}

// The version is only returned here; the caller compares it.
NetPacket::HelloFields NetPacket::ReadHello(std::span<const std::uint8_t> payload) {
    NetBuffer buffer(payload);
    HelloFields hello;
    hello.version = buffer.ReadByte();
    hello.appIdentifier = buffer.ReadString();
    hello.uniqueIdentifier = buffer.ReadUInt64();
    // Every field before the hail is whole bytes, so the hail starts on a byte boundary.
    hello.hail = buffer.ReadBytes(buffer.RemainingBits() / 8);
    return hello;
}

std::uint64_t NetPacket::ReadAccept(std::span<const std::uint8_t> payload) {
    NetBuffer buffer(payload);
    return buffer.ReadUInt64();
}

std::string NetPacket::ReadGoodbye(std::span<const std::uint8_t> payload) {
    NetBuffer buffer(payload);
    return buffer.ReadString();
}

} // namespace engine

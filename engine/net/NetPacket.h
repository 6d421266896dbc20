#pragma once
#include "engine/net/NetTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What travels in one ENet packet between a NetClient and a NetServer: a kind byte, then the
// payload. Data packets carry a message body untouched, so the body's bit layout is exactly
// what the application wrote. Control packets are themselves written as NetBuffer fields.
//
//   kind 1 / 34 / 67  data, sent with that NetDeliveryMethod   then the message body bytes
//   kind 0xF1 Hello   client -> server, its first packet       byte version, string application
//                                                              identifier, uint64 unique id, then
//                                                              the hail message's bytes
//   kind 0xF2 Accept  server -> client                         uint64 the server's unique id
//   kind 0xF3 Goodbye either way, just before an ENet
//                     disconnect (refusal, kick, shutdown)     string reason
//
// Reliable packets (control and reliable data) share ENet channel 0, so the Accept is always
// delivered before the first data message; unreliable data uses channel 1.
class NetPacket {
public:
    enum Kind : std::uint8_t { Hello = 0xF1, Accept = 0xF2, Goodbye = 0xF3 };
    static constexpr std::uint8_t kProtocolVersion = 1;
    static constexpr std::uint8_t kReliableChannel = 0;
    static constexpr std::uint8_t kUnreliableChannel = 1;
    static constexpr std::size_t kChannelCount = 2;

    struct HelloFields {
        std::uint8_t version = 0;
        std::string appIdentifier;
        std::uint64_t uniqueIdentifier = 0;
        std::vector<std::uint8_t> hail;
    };

    static std::vector<std::uint8_t> MakeData(NetDeliveryMethod method, std::span<const std::uint8_t> body);
    static std::vector<std::uint8_t> MakeHello(std::string_view appIdentifier, std::uint64_t uniqueIdentifier,
                                               std::span<const std::uint8_t> hail);
    static std::vector<std::uint8_t> MakeAccept(std::uint64_t uniqueIdentifier);
    static std::vector<std::uint8_t> MakeGoodbye(std::string_view reason);

    // The delivery method named by a data packet's kind byte, Unknown for any other kind.
    static NetDeliveryMethod DataMethod(std::uint8_t kind);
    static bool IsReliable(NetDeliveryMethod method) { return method != NetDeliveryMethod::Unreliable; }

    // Parse the payload after the kind byte; throw NetReadError on malformed bytes.
    static HelloFields ReadHello(std::span<const std::uint8_t> payload);
    static std::uint64_t ReadAccept(std::span<const std::uint8_t> payload);
    static std::string ReadGoodbye(std::span<const std::uint8_t> payload);
};

} // namespace engine

#pragma once
#include <cstdint>
#include <span>

struct _ENetPeer;

namespace engine {

// ENet's process-wide set-up, done once on first use by any peer (and by tests and benchmarks
// that drive ENet directly).
class EnetLibrary {
public:
    // Throws NetException when ENet cannot be initialised.
    static void Initialize();
    // Seconds of a setting as ENet's milliseconds, at least 1.
    static std::uint32_t Milliseconds(float seconds);
    // ENet's millisecond clock wraps around; these compare its readings across the wrap.
    static std::uint32_t Elapsed(std::uint32_t since, std::uint32_t now) { return now - since; }
    static std::uint32_t Latest(std::uint32_t a, std::uint32_t b) {
        return static_cast<std::int32_t>(a - b) >= 0 ? a : b;
    }
    // Queues one packet (see NetPacket) to `peer`: reliable ones on the reliable channel,
    // others unsequenced on the unreliable one. False when ENet refuses it (peer not connected).
    static bool Send(_ENetPeer* peer, std::span<const std::uint8_t> packet, bool reliable);
};

} // namespace engine

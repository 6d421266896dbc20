/*
 * Process-wide ENet start-up, conversion of settings to ENet's milliseconds, and packet sending
 * that settles ownership on failure.
 */
#include "engine/net/EnetLibrary.h"

#include "engine/net/NetPacket.h"
#include "engine/net/NetTypes.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace engine {

void EnetLibrary::Initialize() {
    // The outcome is remembered, so after a failure each later call throws without trying again.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) {
            std::atexit(enet_deinitialize);
        }
    });
    if (!ok) {
        throw NetException("ENet could not be initialised");
    }
}

std::uint32_t EnetLibrary::Milliseconds(float seconds) {
    // The upper bound fits 32 bits, as converting a larger double would be undefined; 0.0002 s
    // becomes 1.
    const double ms = static_cast<double>(seconds) * 1000.0;
    return static_cast<std::uint32_t>(std::clamp(ms, 1.0, 4.0e9));
}

bool EnetLibrary::Send(_ENetPeer* peer, std::span<const std::uint8_t> packet, bool reliable) {
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                       reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (p == nullptr) {
        return false;
    }
    const std::uint8_t channel = reliable ? NetPacket::kReliableChannel : NetPacket::kUnreliableChannel;
    // ENet owns the packet only once it is queued.
    if (enet_peer_send(peer, channel, p) < 0) {
        enet_packet_destroy(p);
        return false;
    }
    return true;
}

} // namespace engine

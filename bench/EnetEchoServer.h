#pragma once
// A bare ENet server on loopback that sends every packet straight back: the baseline the network
// benchmarks measure against.
#include "engine/net/EnetLibrary.h"

#include <enet/enet.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace bench {

// Sends every packet straight back to whoever sent it, on the same channel.
class EnetEchoServer {
public:
    explicit EnetEchoServer(int maximumClients) {
        engine::EnetLibrary::Initialize();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        host_ = enet_host_create(&address, static_cast<std::size_t>(maximumClients), 2, 0, 0);
        if (host_ == nullptr) {
            return;
        }
        // As NetServer does: room for a burst from every client at once (the kernel may cap it).
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
        thread_ = std::thread([this] { Run(); });
    }
    ~EnetEchoServer() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (host_ != nullptr) {
            enet_host_destroy(host_);
        }
    }
    EnetEchoServer(const EnetEchoServer&) = delete;
    EnetEchoServer& operator=(const EnetEchoServer&) = delete;

    // 0 when the server could not listen.
    std::uint16_t Port() const { return port_; }

private:
    void Run() {
        ENetEvent event;
        while (!stop_) {
            if (enet_host_service(host_, &event, 1) <= 0) {
                continue;
            }
            do {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    // The received packet is sent back as it is; ENet frees it once delivered.
                    if (enet_peer_send(event.peer, event.channelID, event.packet) < 0) {
                        enet_packet_destroy(event.packet);
                    }
                }
            } while (enet_host_check_events(host_, &event) > 0);
            enet_host_flush(host_);
        }
    }

    ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace bench

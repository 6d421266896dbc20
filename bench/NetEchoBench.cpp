// Round trips through bare ENet on loopback: an echo server and 50, then 500 clients, each
// sending a 64-byte reliable message and waiting for it to come back. Prints requests per
// second and latency percentiles. Every run is bounded in requests and in time.
#include "bench/NetLoadClients.h"

#include "engine/net/EnetLibrary.h"

#include <enet/enet.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// Sends every packet straight back to whoever sent it, on the same channel.
class EchoServer {
public:
    explicit EchoServer(int maximumClients) {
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
    ~EchoServer() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (host_ != nullptr) {
            enet_host_destroy(host_);
        }
    }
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

void Run(int clients, int requestsPerClient) {
    EchoServer server(clients + 16);
    if (server.Port() == 0) {
        std::printf("echo server could not listen\n");
        return;
    }
    bench::NetLoadOptions options;
    options.port = server.Port();
    options.clients = clients;
    options.requestsPerClient = requestsPerClient;
    options.timeLimit = std::chrono::seconds(30);
    options.threads = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency() / 2)));
    options.makeRequest = [](int client, int request) {
        std::vector<std::uint8_t> bytes(64, static_cast<std::uint8_t>(client));
        bytes[0] = static_cast<std::uint8_t>(request);
        return bytes;
    };
    const bench::NetLoadResult r = bench::RunNetLoad(options);
    std::printf("ENet echo, %4d clients (%d ready, %d threads) x %d requests of 64 B: %lld replies in %.2f s = "
                "%.0f requests/s; latency p50 %.3f ms, p99 %.3f ms, max %.3f ms%s\n",
                clients, r.clientsReady, std::min(options.threads, clients), requestsPerClient, r.replies, r.seconds,
                r.requestsPerSecond, r.p50Ms, r.p99Ms, r.maxMs, r.timedOut ? " (time limit reached)" : "");
}

} // namespace

int main() {
    // One client shows the unloaded round trip; with more, the single server thread saturates and
    // latency grows as queueing.
    Run(1, 2000);
    Run(50, 2000);
    Run(500, 200);
    return 0;
}

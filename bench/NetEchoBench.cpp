// Round trips through bare ENet on loopback: an echo server and 50, then 500 clients, each
// sending a 64-byte reliable message and waiting for it to come back. Prints requests per
// second and latency percentiles. Every run is bounded in requests and in time.
#include "bench/EnetEchoServer.h"
#include "bench/NetLoadClients.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

void Run(int clients, int requestsPerClient) {
    bench::EnetEchoServer server(clients + 16);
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

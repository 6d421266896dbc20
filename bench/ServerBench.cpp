// The game server under load on loopback: 50, then 500 logged-in clients, each sending the
// player-data request (103) and waiting for its reply before the next, beside a bare ENet echo
// server fed the same request bytes in the same run. Prints requests per second and latency
// percentiles, and the server's figures as ratios of the echo's. Every run is bounded in
// requests and in time; the database is a temporary file.
#include "bench/EnetEchoServer.h"
#include "bench/NetLoadClients.h"

#include "server/BotSeeder.h"
#include "server/GameRules.h"
#include "server/MessageDispatcher.h"
#include "server/ServerHost.h"
#include "server/ServerStore.h"

#include "engine/core/Log.h"
#include "engine/net/NetPacket.h"
#include "engine/resources/Resources.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace streetrace::server;

std::string Guid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", n, n);
    return text;
}

// The request packets of every client: the player-data request with that client's login key,
// in the NetServer's data framing.
std::vector<std::vector<std::uint8_t>> LogInClients(MessageDispatcher& dispatcher, int clients) {
    std::vector<std::vector<std::uint8_t>> packets;
    for (int i = 0; i < clients; ++i) {
        const auto replies = dispatcher.Handle(MakeRequest({}, AskLogin{0, Guid(i)}).Data());
        engine::NetBuffer reply(replies.at(0).Data());
        reply.ReadUInt16();
        const ReplyLogin login = ReplyLogin::Read(reply);
        const engine::NetOutgoingMessage request = MakeRequest(login.key, RequestPlayerData{true});
        packets.push_back(engine::NetPacket::MakeData(engine::NetDeliveryMethod::ReliableUnordered, request.Data()));
    }
    return packets;
}

std::vector<std::uint8_t> Handshake() {
    engine::NetOutgoingMessage hail;
    hail.Write(CommonDefine::HailText);
    return engine::NetPacket::MakeHello(CommonDefine::AppIdentifier, 0x5EB7C0DEull, hail.Data());
}

void Print(const char* what, int clients, int requests, int threads, const bench::NetLoadResult& r) {
    std::printf("%-12s %4d clients (%d ready, %d threads) x %3d requests: %7lld replies in %5.2f s = %7.0f requests/s; "
                "latency p50 %7.3f ms, p99 %7.3f ms, max %7.3f ms%s\n",
                what, clients, r.clientsReady, threads, requests, r.replies, r.seconds, r.requestsPerSecond, r.p50Ms,
                r.p99Ms, r.maxMs, r.timedOut ? " (time limit reached)" : "");
}

void Run(const GameRules& rules, const std::filesystem::path& folder, int clients, int requestsPerClient) {
    const std::filesystem::path file = folder / ("bench-" + std::to_string(clients) + ".db");
    ServerStore store(file);
    MessageDispatcher dispatcher(store, rules);
    BotSeeder::Seed(dispatcher.Context());
    const auto packets = LogInClients(dispatcher, clients);

    bench::NetLoadOptions options;
    options.clients = clients;
    options.requestsPerClient = requestsPerClient;
    options.timeLimit = std::chrono::seconds(30);
    options.threads = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency() / 2)));
    options.makeRequest = [&packets](int client, int) { return packets[static_cast<std::size_t>(client)]; };

    bench::NetLoadResult server;

    {
        ServerHost::Options hostOptions;
        hostOptions.address = "127.0.0.1";
        hostOptions.maximumConnections = clients + 16;
        ServerHost host(dispatcher, hostOptions);
        host.Start();
        std::atomic<bool> stop{false};
        std::thread serving([&] { host.Run(stop); });
        options.port = host.Port();
        options.handshake = Handshake();
        server = bench::RunNetLoad(options);
        stop = true;
        serving.join();
        host.Shutdown();
        Print("game server", clients, requestsPerClient, options.threads, server);
    }
    {
        bench::EnetEchoServer echo(clients + 16);
        if (echo.Port() == 0) {
            std::printf("echo server could not listen\n");
            return;
        }
        options.port = echo.Port();
        options.handshake.clear();
        const bench::NetLoadResult bare = bench::RunNetLoad(options);
        Print("ENet echo", clients, requestsPerClient, options.threads, bare);
        if (bare.requestsPerSecond > 0 && bare.p99Ms > 0)
            std::printf("%-12s %4d clients: requests/s %.2f x the echo's, p99 %.2f x the echo's\n", "ratio", clients,
                        server.requestsPerSecond / bare.requestsPerSecond, server.p99Ms / bare.p99Ms);
    }
}

} // namespace

int main() {
    // Connection notes and logins would drown the numbers.
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("streetrace-server-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    try {
        const GameRules rules;
        Run(rules, folder, 50, 400);
        Run(rules, folder, 500, 40);
    } catch (const std::exception& error) {
        std::printf("benchmark failed: %s\n", error.what());
    }
    std::filesystem::remove_all(folder);
    return 0;
}

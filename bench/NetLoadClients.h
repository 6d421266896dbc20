#pragma once
// Many bare ENet clients on a few threads, each sending one request at a time and waiting for
// the reply: the load generator of the network benchmarks (the echo benchmark here, the game
// server's benchmark later, which passes a handshake and real requests).
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct NetLoadOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    int clients = 50;
    int requestsPerClient = 100;
    // The whole run (connecting included) stops after this, finished or not.
    std::chrono::milliseconds timeLimit{30000};
    int threads = 8;
    // Sent reliably on channel 0 right after connecting when not empty; the client then waits
    // for one packet (the answer) before its first request.
    std::vector<std::uint8_t> handshake;
    // The packet of request `request` of client `client`, sent reliably on channel 0.
    std::function<std::vector<std::uint8_t>(int client, int request)> makeRequest;
};

struct NetLoadResult {
    int clientsReady = 0;  // connected (and handshaken) before the requests started
    long long replies = 0; // requests answered
    double seconds = 0;    // from the first request to the last reply
    double requestsPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
    bool timedOut = false;
};

// Connects every client, then lets all of them send at once; returns when each has had its
// replies, or at the time limit.
NetLoadResult RunNetLoad(const NetLoadOptions& options);

} // namespace bench

/*
 * Generates closed-loop load over ENet and measures it. RunNetLoad gives each client its own ENet
 * host, deals the clients out to LoadThread objects and runs each of those on one thread. A thread
 * first pumps its clients through connecting and the optional handshake, meets the others at a
 * barrier that starts the clock, then sends and pumps until its clients have their replies or the
 * shared deadline passes. Latencies stay with each thread and are merged after the joins, so
 * recording them takes no lock.
 */
#include "bench/NetLoadClients.h"

#include "engine/net/EnetLibrary.h"

#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <memory>
#include <mutex>
#include <thread>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// A client moves from Connecting to Ready, through Handshaking if there is a handshake, then stays
// Waiting between requests until Done. It is a plain copyable handle: the LoadThread holding it
// destroys the host.
struct LoadClient {
    enum class State { Connecting, Handshaking, Ready, Waiting, Done };
    int index = 0;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    State state = State::Connecting;
    int sent = 0;
    Clock::time_point sentAt;
};

// Callers set the client's state before calling, because a failed send sets Done here and a later
// assignment would hide that.
void SendPacket(LoadClient& client, const std::vector<std::uint8_t>& bytes) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(client.peer, 0, packet) < 0) {
        // ENet takes ownership of the packet only when the send succeeds.
        enet_packet_destroy(packet);
        client.state = LoadClient::State::Done;
        return;
    }
    // Sends at once; otherwise the packet would sit queued until the host is next serviced, adding
    // to the measured latency.
    enet_host_flush(client.host);
}

// One thread's share of the clients.
class LoadThread {
public:
    LoadThread(const NetLoadOptions& options, std::vector<LoadClient> clients)
        : options_(options), clients_(std::move(clients)) {}

    // Services the clients until none is in a state in `busy`, or the deadline.
    template <typename Busy>
    void Pump(Clock::time_point deadline, Busy busy) {
        std::vector<pollfd> fds;
        while (Clock::now() < deadline) {
            fds.clear();
            for (LoadClient& client : clients_) {
                if (busy(client.state)) {
                    Service(client);
                }
                // Tested again because Service may just have moved the client on; only clients
                // still busy are polled.
                if (busy(client.state)) {
                    fds.push_back({client.host->socket, POLLIN, 0});
                }
            }
            if (fds.empty()) {
                return;
            }
            // The 1 ms limit brings every busy client back to Service even when its socket is
            // silent, so ENet's resends and timeouts keep running.
            poll(fds.data(), fds.size(), 1);
        }
    }

    void StartRequests() {
        for (LoadClient& client : clients_) {
            if (client.state == LoadClient::State::Ready) {
                SendRequest(client);
            }
        }
    }

    int Ready() const {
        return static_cast<int>(std::count_if(clients_.begin(), clients_.end(),
                                              [](const LoadClient& c) { return c.state == LoadClient::State::Ready; }));
    }

    std::vector<double>& Latencies() { return latenciesMs_; }
    Clock::time_point LastReply() const { return lastReply_; }
    bool Unfinished() const {
        return std::any_of(clients_.begin(), clients_.end(),
                           [](const LoadClient& c) { return c.state != LoadClient::State::Done; });
    }

    ~LoadThread() {
        for (LoadClient& client : clients_) {
            enet_host_destroy(client.host);
        }
    }

private:
    // `sent` is still the zero-based request number when makeRequest gets it. Threads call
    // makeRequest concurrently, so it must tolerate that.
    void SendRequest(LoadClient& client) {
        client.state = LoadClient::State::Waiting;
        client.sentAt = Clock::now();
        SendPacket(client, options_.makeRequest(client.index, client.sent));
        ++client.sent;
    }

    void Service(LoadClient& client) {
        ENetEvent event;
        // A zero timeout drains what has arrived without blocking the thread's other clients.
        while (client.state != LoadClient::State::Done && enet_host_service(client.host, &event, 0) > 0) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (options_.handshake.empty()) {
                    client.state = LoadClient::State::Ready;
                } else {
                    client.state = LoadClient::State::Handshaking;
                    SendPacket(client, options_.handshake);
                }
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                enet_packet_destroy(event.packet);
                // Any packet counts as the handshake's answer; its contents are not examined.
                if (client.state == LoadClient::State::Handshaking) {
                    client.state = LoadClient::State::Ready;
                } else if (client.state == LoadClient::State::Waiting) {
                    const auto now = Clock::now();
                    latenciesMs_.push_back(std::chrono::duration<double, std::milli>(now - client.sentAt).count());
                    lastReply_ = now;
                    // `sent` already includes the request just answered: with 3 requests per
                    // client, the third reply finds it at 3 and ends the client.
                    if (client.sent >= options_.requestsPerClient) {
                        client.state = LoadClient::State::Done;
                    } else {
                        SendRequest(client);
                    }
                }
                break;
            case ENET_EVENT_TYPE_DISCONNECT: client.state = LoadClient::State::Done; break;
            case ENET_EVENT_TYPE_NONE: break;
            }
        }
    }

    // Held by reference, so the options must outlive this object.
    const NetLoadOptions& options_;
    std::vector<LoadClient> clients_;
    std::vector<double> latenciesMs_;
    Clock::time_point lastReply_{};
};

// Expects ascending input and takes the nearest rank without interpolating: for 100 samples and
// 0.99, 0.99 * 99 + 0.5 = 98.51 gives index 98.
double Percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

} // namespace

NetLoadResult RunNetLoad(const NetLoadOptions& options) {
    engine::EnetLibrary::Initialize();
    const auto deadline = Clock::now() + options.timeLimit;
    // At least one thread, since the stride and the barrier below need a positive count.
    const int threadCount = std::max(1, std::min(options.threads, options.clients));

    ENetAddress address{};
    enet_address_set_host(&address, options.host.c_str());
    address.port = options.port;

    std::vector<std::unique_ptr<LoadThread>> shares;
    for (int t = 0; t < threadCount; ++t) {
        std::vector<LoadClient> clients;
        // Deals clients out in turn: 10 clients on 4 threads give thread 0 the indices 0, 4 and 8.
        for (int i = t; i < options.clients; i += threadCount) {
            LoadClient client;
            client.index = i;
            client.host = enet_host_create(nullptr, 1, 2, 0, 0);
            if (client.host == nullptr) {
                continue;
            }
            // Only begins the connection; it completes while Pump services the host.
            client.peer = enet_host_connect(client.host, &address, 2, 0);
            if (client.peer == nullptr) {
                enet_host_destroy(client.host);
                continue;
            }
            clients.push_back(client);
        }
        shares.push_back(std::make_unique<LoadThread>(options, std::move(clients)));
    }

    // Everyone connects first; the clock starts when all threads are ready to send.
    Clock::time_point start;
    std::atomic<int> readyCount{0};
    // The completion function runs once, on the last arrival and before any thread is released, so
    // no request precedes `start`.
    std::barrier ready(threadCount, [&]() noexcept { start = Clock::now(); });
    std::vector<std::thread> threads;
    for (auto& share : shares) {
        threads.emplace_back([&, s = share.get()] {
            s->Pump(deadline, [](LoadClient::State state) {
                return state == LoadClient::State::Connecting || state == LoadClient::State::Handshaking;
            });
            readyCount += s->Ready();
            // Every thread must arrive, even with no ready client, or the others would wait
            // forever; the deadline in Pump ensures it gets here.
            ready.arrive_and_wait();
            s->StartRequests();
            s->Pump(deadline, [](LoadClient::State state) { return state == LoadClient::State::Waiting; });
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    NetLoadResult result;
    result.clientsReady = readyCount;
    std::vector<double> latencies;
    Clock::time_point end = start;
    for (auto& share : shares) {
        latencies.insert(latencies.end(), share->Latencies().begin(), share->Latencies().end());
        // A share without replies keeps the clock's epoch as its last reply, which leaves `end`
        // unchanged.
        end = std::max(end, share->LastReply());
        // Clients that never became ready count as unfinished too.
        result.timedOut = result.timedOut || share->Unfinished();
    }
    std::sort(latencies.begin(), latencies.end());
    result.replies = static_cast<long long>(latencies.size());
    result.seconds = std::chrono::duration<double>(end - start).count();
    result.requestsPerSecond = result.seconds > 0 ? static_cast<double>(result.replies) / result.seconds : 0;
    result.p50Ms = Percentile(latencies, 0.50);
    result.p99Ms = Percentile(latencies, 0.99);
    result.maxMs = latencies.empty() ? 0 : latencies.back();
    return result;
}

} // namespace bench

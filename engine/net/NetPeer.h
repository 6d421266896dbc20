#pragma once
#include "engine/net/NetIncomingMessage.h"
#include "engine/net/NetOutgoingMessage.h"
#include "engine/net/NetPeerConfiguration.h"
#include "engine/net/NetTypes.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

// What NetClient and NetServer share: the settings, the socket thread that owns the ENet host,
// and the two locked queues between that thread and the application's thread.
//
// The application (one thread, typically the main loop) calls Start, the send functions,
// ReadMessage and Shutdown. The socket thread services ENet about every millisecond, runs the
// work the application posted (sends, connects, disconnects) and queues what arrives: data
// messages, connection status changes and notes, in the order they happened.
class NetPeer {
public:
    explicit NetPeer(NetPeerConfiguration configuration);
    // Derived classes call Shutdown in their own destructor: the socket thread calls into them.
    virtual ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    const NetPeerConfiguration& Configuration() const { return configuration_; }
    // Random, made once per peer; announced to the remote in the handshake.
    std::uint64_t UniqueIdentifier() const { return uniqueIdentifier_; }
    bool IsRunning() const { return running_; }

    // Checks the settings, opens the socket and starts the socket thread. Throws NetException
    // when a setting is bad or the socket cannot be opened. Starting twice does nothing.
    void Start();
    // Says goodbye to every connection with `reason` (waiting at most a second for the remote
    // to acknowledge), closes the socket and joins the socket thread. Queued incoming messages
    // stay readable. Safe to call when not running.
    void Shutdown(std::string_view reason = "Shutting down");

    NetOutgoingMessage CreateMessage() const { return {}; }

    // The oldest queued incoming message, or null when there is none. Never blocks.
    std::unique_ptr<NetIncomingMessage> ReadMessage();
    // Like ReadMessage, but waits up to `timeout` for a message to arrive.
    std::unique_ptr<NetIncomingMessage> WaitMessage(std::chrono::milliseconds timeout);
    // Hands a read message back, so its memory serves a later one.
    void Recycle(std::unique_ptr<NetIncomingMessage> message);

protected:
    // On the thread calling Start, before the socket thread exists. Throws NetException.
    virtual void OpenSocket() = 0;
    // On the socket thread, in a loop: service ENet, waiting up to `timeoutMs` for traffic.
    virtual void Service(std::uint32_t timeoutMs) = 0;
    // On the socket thread, once, last: say goodbye to every connection and close the socket.
    virtual void CloseSocket(const std::string& reason) = 0;

    // Runs `task` on the socket thread, in posting order. Returns false (and drops it) when
    // the peer is not running.
    bool Post(std::function<void()> task);

    // Socket-thread side of the incoming queue.
    std::unique_ptr<NetIncomingMessage> NewMessage(NetIncomingMessageType type, std::span<const std::uint8_t> body);
    void Deliver(std::unique_ptr<NetIncomingMessage> message);
    void DeliverStatus(NetConnectionId connection, std::uint64_t remoteIdentifier, NetConnectionStatus status,
                       std::string_view reason);
    // Debug notes are dropped unless the settings ask for them.
    void DeliverNote(NetIncomingMessageType type, std::string_view text);

    // Throws NetException when a message body of `bytes` is over the configured limit.
    void CheckMessageSize(std::size_t bytes) const;

private:
    void Run();

    const NetPeerConfiguration configuration_;
    const std::uint64_t uniqueIdentifier_;
    bool running_ = false;
    std::thread thread_;

    std::mutex tasksMutex_;
    std::deque<std::function<void()>> tasks_;
    bool acceptingTasks_ = false;
    bool stopping_ = false;
    std::string shutdownReason_;

    std::mutex incomingMutex_;
    std::condition_variable incomingReady_;
    std::deque<std::unique_ptr<NetIncomingMessage>> incoming_;
    std::vector<std::unique_ptr<NetIncomingMessage>> recycled_;
};

} // namespace engine

/*
 * Runs the socket thread, passing work to it and messages back from it through two queues, each
 * with its own mutex. Post adds a task to the first; Run takes the waiting tasks in one batch,
 * runs them, then calls the derived class's Service, until Shutdown asks it to stop. What arrives
 * is built by NewMessage, queued by Deliver and taken with ReadMessage or WaitMessage, and Recycle
 * returns the object for reuse. The running flag has no lock, so Start and Shutdown belong on one
 * application thread.
 */
#include "engine/net/NetPeer.h"

#include <exception>
#include <random>

namespace engine {

namespace {

// How long the socket thread waits for traffic before it looks at posted work again: the most a
// send waits before it goes out.
constexpr std::uint32_t kServiceWaitMs = 1;
// Recycled messages kept for reuse.
constexpr std::size_t kRecycleLimit = 64;

// Zero is drawn again because SenderUniqueIdentifier uses 0 for a remote that has not announced
// itself yet.
std::uint64_t RandomIdentifier() {
    std::random_device device;
    std::uint64_t id = 0;
    while (id == 0) {
        id = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
    return id;
}

} // namespace

NetPeer::NetPeer(NetPeerConfiguration configuration)
    : configuration_(std::move(configuration)), uniqueIdentifier_(RandomIdentifier()) {}

NetPeer::~NetPeer() = default;

void NetPeer::Start() {
    if (running_) {
        return;
    }
    // Both calls may throw, and they come before running_ is set, so a failed Start leaves the
    // peer not running.
    configuration_.Validate();
    OpenSocket();
    {
        std::lock_guard lock(tasksMutex_);
        acceptingTasks_ = true;
        stopping_ = false;
    }
    running_ = true;
    thread_ = std::thread([this] { Run(); });
}

void NetPeer::Shutdown(std::string_view reason) {
    if (!running_) {
        return;
    }
    {
        // Both flags change under one lock, and Run reads the queue and the stop flag under the
        // same one, so a task that Post accepted is in the last batch at the latest and still runs
        // before the socket closes.
        std::lock_guard lock(tasksMutex_);
        acceptingTasks_ = false;
        stopping_ = true;
        shutdownReason_ = std::string(reason);
    }
    thread_.join();
    running_ = false;
}

bool NetPeer::Post(std::function<void()> task) {
    std::lock_guard lock(tasksMutex_);
    if (!acceptingTasks_) {
        return false;
    }
    tasks_.push_back(std::move(task));
    return true;
}

void NetPeer::Run() {
    for (;;) {
        std::deque<std::function<void()>> batch;
        bool stop = false;
        {
            std::lock_guard lock(tasksMutex_);
            // Swapping empties the queue at once and lets the tasks run without the lock, so one
            // of them may call Post itself.
            batch.swap(tasks_);
            stop = stopping_;
        }
        // An error inside one step must not end the thread: it is reported and the loop goes on.
        for (auto& task : batch) {
            try {
                task();
            } catch (const std::exception& error) {
                DeliverNote(NetIncomingMessageType::ErrorMessage, error.what());
            }
        }
        if (stop) {
            break;
        }
        try {
            Service(kServiceWaitMs);
        } catch (const std::exception& error) {
            DeliverNote(NetIncomingMessageType::ErrorMessage, error.what());
        }
    }
    std::string reason;
    {
        std::lock_guard lock(tasksMutex_);
        reason = shutdownReason_;
    }
    try {
        CloseSocket(reason);
    } catch (const std::exception& error) {
        DeliverNote(NetIncomingMessageType::ErrorMessage, error.what());
    }
}

std::unique_ptr<NetIncomingMessage> NetPeer::ReadMessage() {
    std::lock_guard lock(incomingMutex_);
    if (incoming_.empty()) {
        return nullptr;
    }
    auto message = std::move(incoming_.front());
    incoming_.pop_front();
    return message;
}

std::unique_ptr<NetIncomingMessage> NetPeer::WaitMessage(std::chrono::milliseconds timeout) {
    std::unique_lock lock(incomingMutex_);
    // The condition is tested before waiting and after a wake-up, so a message already queued
    // returns at once and a false wake-up does not end the wait.
    if (!incomingReady_.wait_for(lock, timeout, [this] { return !incoming_.empty(); })) {
        return nullptr;
    }
    auto message = std::move(incoming_.front());
    incoming_.pop_front();
    return message;
}

void NetPeer::Recycle(std::unique_ptr<NetIncomingMessage> message) {
    if (!message) {
        return;
    }
    std::lock_guard lock(incomingMutex_);
    // Beyond the limit the message is simply freed.
    if (recycled_.size() < kRecycleLimit) {
        recycled_.push_back(std::move(message));
    }
}

std::unique_ptr<NetIncomingMessage> NetPeer::NewMessage(NetIncomingMessageType type,
                                                        std::span<const std::uint8_t> body) {
    std::unique_ptr<NetIncomingMessage> message;
    {
        std::lock_guard lock(incomingMutex_);
        if (!recycled_.empty()) {
            message = std::move(recycled_.back());
            recycled_.pop_back();
        }
    }
    if (!message) {
        message = std::make_unique<NetIncomingMessage>();
    }
    // A recycled message still holds its last sender and method, so everything is set anew;
    // callers fill in the real sender afterwards.
    message->Assign(body);
    message->SetMessageType(type);
    message->SetDeliveryMethod(NetDeliveryMethod::Unknown);
    message->SetSender(0, 0);
    return message;
}

void NetPeer::Deliver(std::unique_ptr<NetIncomingMessage> message) {
    {
        std::lock_guard lock(incomingMutex_);
        incoming_.push_back(std::move(message));
    }
    // Notified after the lock is released, so the woken reader need not wait for it.
    incomingReady_.notify_one();
}

void NetPeer::DeliverStatus(NetConnectionId connection, std::uint64_t remoteIdentifier, NetConnectionStatus status,
                            std::string_view reason) {
    NetBuffer body;
    body.Write(static_cast<std::uint8_t>(status));
    body.Write(reason);
    auto message = NewMessage(NetIncomingMessageType::StatusChanged, body.Data());
    message->SetSender(connection, remoteIdentifier);
    Deliver(std::move(message));
}

void NetPeer::DeliverNote(NetIncomingMessageType type, std::string_view text) {
    const bool debug =
        type == NetIncomingMessageType::DebugMessage || type == NetIncomingMessageType::VerboseDebugMessage;
    if (debug && !configuration_.debugMessages) {
        return;
    }
    NetBuffer body;
    body.Write(text);
    Deliver(NewMessage(type, body.Data()));
}

void NetPeer::CheckMessageSize(std::size_t bytes) const {
    // The limit itself is allowed: with a limit of 100, 100 bytes pass and 101 throw.
    if (bytes > configuration_.maximumMessageSize) {
        throw NetException("a message of " + std::to_string(bytes) + " bytes is over the limit of " +
                           std::to_string(configuration_.maximumMessageSize) + " bytes");
    }
}

} // namespace engine

#pragma once
#include "engine/core/Object.h"
#include "engine/core/SafeCall.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Ends a subscription when it goes out of scope (or on Reset).
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : cancel_(std::move(o.cancel_)) { o.cancel_ = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            cancel_ = std::move(o.cancel_);
            o.cancel_ = nullptr;
        }
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (cancel_) {
            auto c = std::move(cancel_);
            cancel_ = nullptr;
            c();
        }
    }
    // Lets the subscription live as long as the event (or its owner object).
    void Release() { cancel_ = nullptr; }

private:
    std::function<void()> cancel_;
};

// A list of handlers called in subscription order. A handler added with an owner object is
// dropped once the owner is destroyed, so no subscription outlives its subscriber. A handler
// that throws is logged and the others still run. Handlers may (un)subscribe while it runs.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Called while `owner` lives; returns a token that can end it early.
    uint64_t Subscribe(const Object* owner, Handler h) {
        uint64_t id = state_->nextId++;
        state_->handlers.push_back({id, owner ? owner->id() : ObjectId{}, owner != nullptr, std::move(h)});
        return id;
    }
    // Called until the returned subscription is reset or destroyed.
    [[nodiscard]] Subscription Subscribe(Handler h) {
        uint64_t id = Subscribe(nullptr, std::move(h));
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) Remove(*s, id);
        });
    }
    void Unsubscribe(uint64_t id) { Remove(*state_, id); }
    // Drops every handler owned by `owner`.
    void UnsubscribeAll(const Object* owner) {
        for (auto& e : state_->handlers)
            if (e.owned && owner && e.owner == owner->id()) e.removed = true;
    }
    void Clear() {
        for (auto& e : state_->handlers) e.removed = true;
    }
    size_t Count() const {
        size_t n = 0;
        for (const auto& e : state_->handlers)
            if (Live(e)) ++n;
        return n;
    }

    void Invoke(Args... args) {
        std::shared_ptr<State> keep = state_; // a handler may destroy the event's owner
        const size_t count = keep->handlers.size();
        for (size_t i = 0; i < count; ++i) {
            if (!Live(keep->handlers[i])) continue;
            Handler h = keep->handlers[i].handler; // copy: the list may grow while it runs
            SafeCall("event handler", h, args...);
        }
        auto& v = keep->handlers;
        std::erase_if(v, [](const Entry& e) { return !Live(e); });
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        uint64_t id;
        ObjectId owner;
        bool owned;
        Handler handler;
        bool removed = false;
    };
    struct State {
        std::vector<Entry> handlers;
        uint64_t nextId = 1;
    };
    static bool Live(const Entry& e) { return !e.removed && (!e.owned || Object::Resolve(e.owner) != nullptr); }
    static void Remove(State& s, uint64_t id) {
        for (auto& e : s.handlers)
            if (e.id == id) e.removed = true;
    }

    std::shared_ptr<State> state_;
};

} // namespace engine

#pragma once
#include "engine/core/Event.h"
#include "engine/core/SafeCall.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIMethods.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {

// An editor listener: data naming a target (an object or component, usually inside the same
// UI tree) and a method registered in UIMethods, with an optional fixed argument.
struct PersistentCall {
    Ref<Object> target;
    std::string method;
    nlohmann::json argument;
};

// The event of a widget (a button's click, a slider's change). It has two kinds of listener:
//  - persistent calls, written in UI files. They are an editor field, so Instantiate copies
//    them, and references inside a cloned tree point into the clone;
//  - run-time listeners added by code with AddListener. They are not data and are never
//    copied: a cloned row starts without them, as a copy must not run the original's handlers.
// Invoke runs the persistent calls first, then the run-time listeners in the order added.
// RemoveAllListeners removes the run-time ones only.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns a number that RemoveListener takes.
    uint64_t AddListener(Listener listener) { return runtime_.Subscribe(nullptr, std::move(listener)); }
    // Dropped by itself once `owner` is destroyed.
    uint64_t AddListener(const Object* owner, Listener listener) {
        return runtime_.Subscribe(owner, std::move(listener));
    }
    void RemoveListener(uint64_t id) { runtime_.Unsubscribe(id); }
    void RemoveAllListeners() { runtime_.Clear(); }
    size_t listenerCount() const { return runtime_.Count(); }

    const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
    void AddPersistentCall(Object* target, std::string method, nlohmann::json argument = nullptr) {
        persistent_.push_back({Ref<Object>(target), std::move(method), std::move(argument)});
    }
    void ClearPersistentCalls() { persistent_.clear(); }
    void SetPersistentCalls(std::vector<PersistentCall> calls) { persistent_ = std::move(calls); }

    void Invoke(Args... args) {
        std::vector<PersistentCall> calls = persistent_; // a call may change the list
        for (const PersistentCall& p : calls)
            SafeCall("UI listener " + p.method, [&] { UIMethods::Invoke(p.target.Get(), p.method, p.argument); });
        runtime_.Invoke(args...);
    }

private:
    std::vector<PersistentCall> persistent_;
    Event<Args...> runtime_;
};

namespace detail {
// In files: [{"target": {"ref": 3}, "method": "OnLogin", "argument": 1}, ...].
template <class... Args>
struct FieldCodec<UIEvent<Args...>> {
    static nlohmann::json Save(const UIEvent<Args...>& e, const RefMap& m) {
        nlohmann::json out = nlohmann::json::array();
        for (const PersistentCall& p : e.persistentCalls()) {
            nlohmann::json call{{"target", m.Save(p.target.id())}, {"method", p.method}};
            if (!p.argument.is_null()) call["argument"] = p.argument;
            out.push_back(std::move(call));
        }
        return out;
    }
    static void Load(UIEvent<Args...>& e, const nlohmann::json& j, const RefMap& m) {
        std::vector<PersistentCall> calls;
        for (const nlohmann::json& c : j) {
            PersistentCall p;
            if (auto t = c.find("target"); t != c.end()) p.target = Ref<Object>(Object::Resolve(m.Load(*t)));
            p.method = c.at("method").get<std::string>();
            if (auto a = c.find("argument"); a != c.end()) p.argument = *a;
            calls.push_back(std::move(p));
        }
        e.SetPersistentCalls(std::move(calls));
    }
};
} // namespace detail

} // namespace engine

#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class AsyncOperation;

// What a suspended routine waits for. The scheduler checks it in the matching phase.
struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame, FixedUpdate, Child, Other, Async };
    Kind kind = Kind::None;
    double until = 0;                // Seconds: scaled time; RealSeconds: real time
    std::function<bool()> condition; // Until: resume once it returns true
    uint64_t other = 0;              // Other: the id of another running routine
    std::shared_ptr<AsyncOperation> operation;
    int64_t setInFrame = 0; // waits never resume in the frame they were set
};

// A routine: a C++20 coroutine the engine advances across frames. Write one as a function
// returning `Routine` that uses `co_await` on the awaitables below, then hand it to
// Component::StartCoroutine (or co_await it inside another routine to run it nested).
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        std::coroutine_handle<promise_type> child; // the nested routine being awaited
        std::exception_ptr childError;             // what the nested routine threw

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        ~promise_type() {
            if (child) child.destroy();
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // `co_await child()` inside a routine: runs the child to completion, then goes on.
    // An exception from the child is rethrown in the parent.
    struct ChildAwaiter {
        Handle child;
        Handle parent;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume();
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release(), {}}; }

private:
    Handle handle_;
};

// Identifies one started routine; empty when starting failed.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
// Shared shape of the awaitables: always suspend and leave a wait in the promise.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
} // namespace detail

// Resume in the next frame, after Update.
struct NextFrame : detail::WaitAwaiter {
    NextFrame();
};
// Resume once `seconds` of scaled time have passed (never in the same frame).
struct WaitForSeconds : detail::WaitAwaiter {
    explicit WaitForSeconds(double seconds);
};
// Resume once `seconds` of real time have passed; unaffected by the time scale.
struct WaitForSecondsRealtime : detail::WaitAwaiter {
    explicit WaitForSecondsRealtime(double seconds);
};
// Resume in the first frame (after Update) in which the condition is true.
struct WaitUntil : detail::WaitAwaiter {
    explicit WaitUntil(std::function<bool()> condition);
};
struct WaitWhile : detail::WaitAwaiter {
    explicit WaitWhile(std::function<bool()> condition);
};
// Resume after the frame has been drawn.
struct WaitForEndOfFrame : detail::WaitAwaiter {
    WaitForEndOfFrame();
};
// Resume after the next physics step.
struct WaitForFixedUpdate : detail::WaitAwaiter {
    WaitForFixedUpdate();
};
// Resume once another started routine has finished (at once if it already has).
struct WaitForRoutine : detail::WaitAwaiter {
    explicit WaitForRoutine(RoutineHandle other);
};
// Resume once the asynchronous operation is done.
struct WaitForAsync : detail::WaitAwaiter {
    explicit WaitForAsync(std::shared_ptr<AsyncOperation> op);
};

} // namespace engine

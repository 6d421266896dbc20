#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Logs an exception that escaped a call-back, naming where it happened.
void LogException(std::string_view where, std::exception_ptr error);

// Runs a call-back and logs any exception instead of letting it unwind the frame loop.
// Returns false when the call-back threw.
template <class F, class... Args>
bool SafeCall(std::string_view where, F&& f, Args&&... args) {
    try {
        std::forward<F>(f)(std::forward<Args>(args)...);
        return true;
    } catch (...) {
        LogException(where, std::current_exception());
        return false;
    }
}

} // namespace engine

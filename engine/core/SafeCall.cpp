/*
 * Turns an exception pointer into one error log line, rethrowing it locally to reach its message;
 * null or non-standard exceptions log as "unknown exception".
 */
#include "engine/core/SafeCall.h"

#include "engine/core/Log.h"

#include <stdexcept>

namespace engine {

void LogException(std::string_view where, std::exception_ptr error) {
    std::string what = "unknown exception";
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {}
    Log::Error("Exception in " + std::string(where) + ": " + what);
}

} // namespace engine

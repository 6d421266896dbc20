#pragma once
#include "engine/core/Log.h"

namespace fuzz {

// The readers log every fault they find in their input; that is their job, and printing it
// for millions of inputs would only slow the run. Captures still see every entry.
inline void QuietLog() {
    engine::Log::SetMinimumLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
}

} // namespace fuzz

/*
 * Sends each message to every open capture and, when its level is high enough, to stderr. The
 * mutex, the capture list and the minimum level are function-local statics, so they are made on
 * first use and logging works even while other statics are being built. LogCapture adds itself on
 * construction and removes itself on destruction under the same mutex that Write holds.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// The network thread may log too, so the sink list is guarded.
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> c;
    return c;
}
LogLevel& MinLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
} // namespace

const char* ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

// Holds the lock for the whole call, so captures and stderr get messages in the same order. It
// reads MinLevel() directly: MinimumLevel() would lock the same non-recursive mutex again.
void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(LogMutex());
    for (LogCapture* c : Captures()) c->entries_.push_back({level, std::string(message)});
    if (level >= MinLevel()) {
        // A string_view need not end in a null character, so its length is passed with %.*s.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
    }
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(LogMutex());
    MinLevel() = level;
}

LogLevel Log::MinimumLevel() {
    std::lock_guard lock(LogMutex());
    return MinLevel();
}

LogCapture::LogCapture() {
    std::lock_guard lock(LogMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(LogMutex());
    auto& c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

} // namespace engine

#include "engine/settings/DataDirectory.h"

#include <cstdlib>

namespace engine {

namespace {
// The variable's value when it is set, not empty and an absolute path.
const char* AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return nullptr;
    return value;
}
} // namespace

std::filesystem::path DataDirectory::Default() {
    if (const char* xdg = AbsoluteFromEnvironment("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "streetrace";
    if (const char* home = AbsoluteFromEnvironment("HOME")) {
        return std::filesystem::path(home) / ".local" / "share" / "streetrace";
    }
    return std::filesystem::path(".") / "streetrace-data";
}

} // namespace engine

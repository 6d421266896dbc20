/*
 * Holds the process-wide share sheet, creating the logging one on first use when none is
 * installed.
 */
#include "engine/platform/ShareSheet.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
std::shared_ptr<ShareSheet>& Installed() {
    static std::shared_ptr<ShareSheet> sheet;
    return sheet;
}
} // namespace

// Install may destroy the previous sheet, so fetch the reference again for each use instead of
// keeping it.
ShareSheet& ShareSheet::Current() {
    if (!Installed()) Installed() = std::make_shared<LogShareSheet>();
    return *Installed();
}

void ShareSheet::Install(std::shared_ptr<ShareSheet> sheet) { Installed() = std::move(sheet); }

void LogShareSheet::Share(const std::string& text, const std::string& subject,
                          const std::optional<std::string>& imagePath) {
    Log::Info("Share \"" + subject + "\": " + text + (imagePath ? " [image " + *imagePath + "]" : ""));
}

} // namespace engine

/*
 * Carries out the game's requests to a Linux-style desktop: it starts xdg-open for links, passes
 * quitting on to Engine and works out the language from the environment. The last link and the
 * language override live in function-local statics, shared by the whole process.
 */
#include "engine/platform/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace engine {

namespace {
std::string& LastUrl() {
    static std::string url;
    return url;
}
std::optional<SystemLanguage>& Override() {
    static std::optional<SystemLanguage> o;
    return o;
}
bool HasDesktop() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }
} // namespace

void Application::OpenURL(const std::string& url) {
    // Recorded before the desktop check, so lastOpenedURL also reports links that were only
    // logged.
    LastUrl() = url;
    if (!HasDesktop()) {
        Log::Info("Open link (no desktop to open it on): " + url);
        return;
    }
    // posix_spawnp with an argument vector: the link cannot be read as shell syntax.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // A non-zero return means no child was started, so there is nothing to wait for.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Log::Warning("Can't run xdg-open to open " + url);
        return;
    }
    // xdg-open returns quickly after handing the link on; reap it so no zombie stays.
    int status = 0;
    waitpid(pid, &status, 0);
}

const std::string& Application::lastOpenedURL() { return LastUrl(); }

void Application::Quit() { Engine::RequestQuit(); }

SystemLanguage Application::systemLanguage() {
    if (Override()) return *Override();
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string value;
    // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=ja_JP gives
    // Other, not Japanese.
    for (const char* v : vars)
        if (const char* s = std::getenv(v); s && *s) {
            value = s;
            break;
        }
    // "zh_HK.UTF-8" gives Traditional; "zh_CN.UTF-8" or a bare "zh" names none of the markers
    // below and gives Simplified.
    if (value.rfind("zh", 0) == 0) {
        if (value.find("TW") != std::string::npos || value.find("HK") != std::string::npos ||
            value.find("MO") != std::string::npos || value.find("Hant") != std::string::npos)
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::ChineseSimplified;
    }
    if (value.rfind("en", 0) == 0) return SystemLanguage::English;
    if (value.rfind("ja", 0) == 0) return SystemLanguage::Japanese;
    return SystemLanguage::Other;
}

void Application::OverrideSystemLanguage(SystemLanguage language) { Override() = language; }
void Application::ClearSystemLanguageOverride() { Override().reset(); }

} // namespace engine

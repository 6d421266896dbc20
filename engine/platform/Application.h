#pragma once
#include <string>

namespace engine {

enum class SystemLanguage { Other, Chinese, ChineseSimplified, ChineseTraditional, English, Japanese };

// What the game asks of the system it runs on: links, quitting, identity and language.
class Application {
public:
    // Opens a link with the desktop's handler (xdg-open) when a desktop is there; otherwise
    // the link is logged. The link is passed as one argument, never through a shell.
    static void OpenURL(const std::string& url);
    // The last link asked for (tests and the headless log use it).
    static const std::string& lastOpenedURL();

    // Ends the app loop after the current frame.
    static void Quit();

    // From LC_ALL, LC_MESSAGES or LANG ("zh_CN.UTF-8", "zh_TW", "en_US", ...); tests can override.
    static SystemLanguage systemLanguage();
    static void OverrideSystemLanguage(SystemLanguage language);
    static void ClearSystemLanguageOverride();

    // The application's package identifier and version, as the build sets them.
    static std::string identifier() { return "com.devaroridi.streetrace"; }
    static std::string version() { return "1.0.0"; }
    static bool isMobilePlatform() { return false; }
};

} // namespace engine

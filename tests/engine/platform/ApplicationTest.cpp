/*
 * Checks which language is derived from the locale in the environment, and which link is
 * remembered when there is no desktop to open it. Both results depend on environment variables, so
 * each test sets or clears the ones it needs first.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>

using engine::Application;
using engine::SystemLanguage;

TEST(Application, SystemLanguageFromTheLocale) {
    struct Case {
        const char* lang;
        SystemLanguage expected;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"en_US.UTF-8", SystemLanguage::English},
        {"de_DE", SystemLanguage::Other},
        {"", SystemLanguage::Other},
    };
    // In the usual POSIX order these two variables outrank LANG, so a value set on the machine
    // would hide the rows below.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    for (const Case& c : cases) {
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(Application::systemLanguage(), c.expected) << c.lang;
    }
    // LANG alone would give ChineseSimplified here, so English proves that the override wins. It
    // is static state and must be cleared before other tests run.
    Application::OverrideSystemLanguage(SystemLanguage::English);
    setenv("LANG", "zh_CN", 1);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::English);
    Application::ClearSystemLanguageOverride();
}

TEST(Application, LinksWithoutADesktopAreLoggedAndRemembered) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Application::OpenURL("mailto:a@b.c?subject=x%20y; rm -rf /");
    EXPECT_EQ(Application::lastOpenedURL(), "mailto:a@b.c?subject=x%20y; rm -rf /");
}

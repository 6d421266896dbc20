/*
 * Checks which folder DataDirectory::Default picks for given values of XDG_DATA_HOME and HOME,
 * changing the real process environment for each case and putting it back afterwards.
 */
#include "engine/settings/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using engine::DataDirectory;

namespace {

// Sets or unsets an environment variable for the test's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because the pointer from getenv may no longer hold after
        // setenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    // Empty if the variable was not set at all, which differs from being set to an empty string.
    std::optional<std::string> old_;
};

TEST(DataDirectory, FollowsXdgThenHomeThenTheWorkingFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, and so does an empty HOME.
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/streetrace"},
        {"", "/home/p", "/home/p/.local/share/streetrace"},
        {"relative/data", "/home/p", "/home/p/.local/share/streetrace"},
        {nullptr, "/home/p", "/home/p/.local/share/streetrace"},
        {nullptr, nullptr, "./streetrace-data"},
        {nullptr, "", "./streetrace-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DataDirectory::Default(), std::filesystem::path(c.expected));
    }
}

} // namespace

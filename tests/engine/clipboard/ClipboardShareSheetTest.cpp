/*
 * Shares a text with and without a desktop: with one it must reach the clipboard, without one only
 * the log, and SDL video must not stay running afterwards.
 */
#include "engine/clipboard/ClipboardShareSheet.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

// SDL's dummy video driver stands in for a desktop: it keeps the clipboard text in memory.
TEST(ClipboardShareSheet, OnADesktopTheTextGoesToTheClipboard) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
        // The block ends the sheet's life before the last check, which needs its destructor to
        // have run.
        engine::ClipboardShareSheet sheet;
        engine::LogCapture log;
        sheet.Share("Race me: https://example/app", "StreetRace", std::nullopt);
        ASSERT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
        char* text = SDL_GetClipboardText();
        EXPECT_STREQ(text, "Race me: https://example/app");
        SDL_free(text);
        EXPECT_TRUE(log.Contains("on the clipboard"));
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO)) << "what the sheet started, it stops";
    unsetenv("SDL_VIDEODRIVER");
}

TEST(ClipboardShareSheet, WithoutADesktopTheShareIsLogged) {
    // A display inherited from the machine running the tests would let SDL start a real video
    // driver.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    engine::ClipboardShareSheet sheet;
    engine::LogCapture log;
    sheet.Share("Race me", "StreetRace", std::nullopt);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Share \"StreetRace\": Race me"));
}

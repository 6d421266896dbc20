/*
 * Checks that Current still gives a usable sheet after a null install, and that it logs the title
 * and text.
 */
#include "engine/platform/ShareSheet.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

TEST(ShareSheet, WithoutAnInstalledSheetTheShareGoesToTheLog) {
    engine::ShareSheet::Install(nullptr);
    engine::LogCapture log;
    engine::ShareSheet::Current().Share("Race me: https://example/app", "StreetRace", std::nullopt);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Share \"StreetRace\": Race me: https://example/app"));
}

/*
 * Checks a process-wide clock that either follows the system or stands at a time set by the test.
 * The set state is static and outlives a test, so the fixture returns to the system clock after
 * each one.
 */
#include "game/data/GameClock.h"

#include <gtest/gtest.h>

#include <chrono>

using DevAroridi::CalendarTime;
using DevAroridi::GameClock;
using namespace std::chrono;

namespace {

void ExpectCalendar(const CalendarTime& c, int y, int mo, int d, int h, int mi, int s, int ms) {
    EXPECT_EQ(c.year, y);
    EXPECT_EQ(c.month, mo);
    EXPECT_EQ(c.day, d);
    EXPECT_EQ(c.hour, h);
    EXPECT_EQ(c.minute, mi);
    EXPECT_EQ(c.second, s);
    EXPECT_EQ(c.millisecond, ms);
}

class GameClockTest : public ::testing::Test {
protected:
    void TearDown() override { GameClock::UseSystemClock(); }
};

// 2024-02-29 23:59:58.250 UTC
const GameClock::TimePoint kLeapDayEvening = GameClock::TimePoint{seconds(1709251198) + milliseconds(250)};

} // namespace

TEST_F(GameClockTest, SetClockGivesUtcAndShiftedLocalTime) {
    GameClock::Set(kLeapDayEvening, hours(8));
    EXPECT_TRUE(GameClock::IsSet());
    // Now() stays in UTC; the offset passed to Set moves LocalNow alone. Eight hours after
    // 23:59:58 crosses into March.
    EXPECT_EQ(GameClock::Now(), kLeapDayEvening);
    ExpectCalendar(GameClock::UtcNow(), 2024, 2, 29, 23, 59, 58, 250);
    ExpectCalendar(GameClock::LocalNow(), 2024, 3, 1, 7, 59, 58, 250);

    // A negative offset with a half hour: 23:59:58 minus 5:30 is 18:29:58 on the same day.
    GameClock::Set(kLeapDayEvening, -hours(5) - minutes(30));
    ExpectCalendar(GameClock::LocalNow(), 2024, 2, 29, 18, 29, 58, 250);
}

TEST_F(GameClockTest, SetClockStandsStillUntilAdvanced) {
    GameClock::Set(kLeapDayEvening);
    EXPECT_EQ(GameClock::Now(), kLeapDayEvening);
    // 58.250 s plus 1.750 s is exactly 60 s, which carries through minute, hour, day and month.
    GameClock::Advance(milliseconds(1750));
    ExpectCalendar(GameClock::UtcNow(), 2024, 3, 1, 0, 0, 0, 0);
}

TEST_F(GameClockTest, SystemClockIsUsedWhenNotSet) {
    GameClock::Set(kLeapDayEvening);
    GameClock::UseSystemClock();
    EXPECT_FALSE(GameClock::IsSet());
    const auto before = system_clock::now();
    const auto now = GameClock::Now();
    EXPECT_GE(now, before);
    GameClock::Advance(hours(1000)); // no effect on the system clock
    EXPECT_LT(GameClock::Now() - system_clock::now(), hours(1));
}

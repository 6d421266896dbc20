/*
 * Supplies the current time, either from the system or from one frozen value shared by the whole
 * process. Now and LocalNow check that value first, and ToCalendar turns the resulting instant
 * into date and time fields.
 */
#include "game/data/GameClock.h"

#include <ctime>

namespace DevAroridi {

using namespace std::chrono;

std::optional<GameClock::Fixed>& GameClock::fixed() {
    static std::optional<Fixed> value;
    return value;
}

GameClock::TimePoint GameClock::Now() {
    if (fixed()) return fixed()->utc;
    return system_clock::now();
}

CalendarTime GameClock::UtcNow() { return ToCalendar(Now()); }

CalendarTime GameClock::LocalNow() {
    if (fixed()) return ToCalendar(fixed()->utc + fixed()->localOffset);
    // The system's zone: shift the instant by the zone's offset at that moment, then read it as UTC.
    const TimePoint now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // localtime_r fills a caller-owned struct; tm_gmtoff is the offset in seconds east of UTC,
    // such as 7200 for UTC+2.
    std::tm local{};
    localtime_r(&seconds, &local);
    return ToCalendar(now + std::chrono::seconds(local.tm_gmtoff));
}

void GameClock::Set(TimePoint utc, minutes localOffset) { fixed() = Fixed{utc, localOffset}; }

void GameClock::Advance(milliseconds by) {
    if (fixed()) fixed()->utc += by;
}

void GameClock::UseSystemClock() { fixed().reset(); }

bool GameClock::IsSet() { return fixed().has_value(); }

CalendarTime GameClock::ToCalendar(TimePoint t) {
    // floor rounds towards the past, so the time of day is never negative: one millisecond before
    // 1970 becomes 1969-12-31 23:59:59.999.
    const auto dayStart = floor<days>(t);
    const year_month_day date{dayStart};
    const hh_mm_ss<milliseconds> time{floor<milliseconds>(t - dayStart)};
    CalendarTime c;
    c.year = static_cast<int>(date.year());
    c.month = static_cast<int>(static_cast<unsigned>(date.month()));
    c.day = static_cast<int>(static_cast<unsigned>(date.day()));
    c.hour = static_cast<int>(time.hours().count());
    c.minute = static_cast<int>(time.minutes().count());
    c.second = static_cast<int>(time.seconds().count());
    c.millisecond = static_cast<int>(time.subseconds().count());
    return c;
}

} // namespace DevAroridi

#pragma once
#include <chrono>
#include <optional>

namespace DevAroridi {

// A date and time of day, broken down for display and for the daily rules.
struct CalendarTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The game's wall clock: what "now" is, in UTC and in the player's local time. It reads the
// system clock unless a test has set it; a set clock stands still until set or advanced again.
class GameClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // The current instant (system clock time points count UTC).
    static TimePoint Now();
    static CalendarTime UtcNow();
    static CalendarTime LocalNow();

    // Freezes the clock at `utc`; local time is `utc` + `localOffset`.
    static void Set(TimePoint utc, std::chrono::minutes localOffset = std::chrono::minutes(0));
    // Moves a set clock on (a system clock is left alone).
    static void Advance(std::chrono::milliseconds by);
    // Back to the system clock and the system's time zone.
    static void UseSystemClock();
    static bool IsSet();

    // The calendar form of an instant, read as UTC.
    static CalendarTime ToCalendar(TimePoint t);

private:
    struct Fixed {
        TimePoint utc;
        std::chrono::minutes localOffset;
    };
    static std::optional<Fixed>& fixed();
};

} // namespace DevAroridi

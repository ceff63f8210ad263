#pragma once
// The program's two clocks: the local wall clock for calendar rules (the price list's once-a-day
// download, names made of the time of sending) and a steady clock for measuring waits, which
// neither a change of the system time nor daylight saving can move. Tests may drive both.
#include <chrono>
#include <functional>

namespace plat {

using TWallTime = std::chrono::system_clock::time_point;
using TSteadyTime = std::chrono::steady_clock::time_point;

TWallTime Now();
TSteadyTime SteadyNow();

struct TLocalDate {
    int Year = 0;
    int Month = 0;  // 1 to 12
    int Day = 0;    // 1 to 31
    bool operator==(const TLocalDate&) const = default;
};

struct TLocalTime {
    TLocalDate Date;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// The calendar date of a moment in the local time zone.
TLocalDate LocalDate(TWallTime time);
// The date and the time of day of a moment in the local time zone.
TLocalTime LocalTime(TWallTime time);

// Test seam: the clocks read from these functions while this object lives (an empty one keeps
// the real clock). The functions may be called from any thread.
class ScopedClockForTest {
  public:
    ScopedClockForTest(std::function<TWallTime()> now, std::function<TSteadyTime()> steadyNow);
    ~ScopedClockForTest();
    ScopedClockForTest(const ScopedClockForTest&) = delete;
    ScopedClockForTest& operator=(const ScopedClockForTest&) = delete;
};

}  // namespace plat

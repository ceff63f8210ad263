/*
 * Reads the wall and steady clocks, or a test's replacement functions while one is installed, and
 * splits a wall moment into the local date and time of day. Both readers and the test seam share
 * one mutex-guarded pair of functions.
 */
#include "platform/Clock.h"

#include <time.h>

#include <mutex>

namespace plat {
namespace {

// Shared by every thread: an empty function means the real clock.
struct TestClocks {
    std::mutex Lock;
    std::function<TWallTime()> Now;
    std::function<TSteadyTime()> SteadyNow;
};

TestClocks& Clocks() {
    static TestClocks clocks;
    return clocks;
}

}  // namespace

TWallTime Now() {
    TestClocks& clocks = Clocks();
    // The lock is held while an override runs, so an override must not itself call Now or
    // SteadyNow.
    const std::lock_guard<std::mutex> lock(clocks.Lock);
    return clocks.Now ? clocks.Now() : std::chrono::system_clock::now();
}

TSteadyTime SteadyNow() {
    TestClocks& clocks = Clocks();
    const std::lock_guard<std::mutex> lock(clocks.Lock);
    return clocks.SteadyNow ? clocks.SteadyNow() : std::chrono::steady_clock::now();
}

TLocalDate LocalDate(TWallTime time) { return LocalTime(time).Date; }

TLocalTime LocalTime(TWallTime time) {
    // Floor, not truncation, keeps the remainder non-negative: a moment 0.3 s before the epoch
    // becomes second -1 plus 700 ms.
    const auto whole = std::chrono::floor<std::chrono::seconds>(time);
    const time_t seconds = std::chrono::system_clock::to_time_t(whole);
    struct tm local {};
    ::localtime_r(&seconds, &local);
    const auto millisecond = std::chrono::duration_cast<std::chrono::milliseconds>(time - whole).count();
    // tm counts years from 1900 and months from 0.
    return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min, local.tm_sec,
            int(millisecond)};
}

ScopedClockForTest::ScopedClockForTest(std::function<TWallTime()> now, std::function<TSteadyTime()> steadyNow) {
    TestClocks& clocks = Clocks();
    const std::lock_guard<std::mutex> lock(clocks.Lock);
    clocks.Now = std::move(now);
    clocks.SteadyNow = std::move(steadyNow);
}

ScopedClockForTest::~ScopedClockForTest() {
    TestClocks& clocks = Clocks();
    const std::lock_guard<std::mutex> lock(clocks.Lock);
    clocks.Now = nullptr;
    clocks.SteadyNow = nullptr;
}

}  // namespace plat

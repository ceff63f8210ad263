#pragma once
// The monotonic clock the program measures short intervals with (a double click is two clicks within
// half a second), standing in for the tick count of Windows. Tests hold it still and move it by hand,
// so that no check depends on how fast a loaded machine runs.
#include <chrono>

namespace plat {

using TTickClock = std::chrono::steady_clock;

TTickClock::time_point TickNow();

// While one exists, TickNow stands still at the time the override was made, moved only by Advance.
class TickClockOverride {
  public:
    TickClockOverride();
    ~TickClockOverride();
    TickClockOverride(const TickClockOverride&) = delete;
    TickClockOverride& operator=(const TickClockOverride&) = delete;
    void Advance(std::chrono::milliseconds by);
};

}  // namespace plat

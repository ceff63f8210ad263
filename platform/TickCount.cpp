#include "platform/TickCount.h"

#include <optional>

namespace plat {

namespace {
// Set by a test's override on the user-interface thread only.
std::optional<TTickClock::time_point> gStillTime;
}  // namespace

TTickClock::time_point TickNow() { return gStillTime ? *gStillTime : TTickClock::now(); }

TickClockOverride::TickClockOverride() { gStillTime = TTickClock::now(); }

TickClockOverride::~TickClockOverride() { gStillTime.reset(); }

void TickClockOverride::Advance(std::chrono::milliseconds by) { *gStillTime += by; }

}  // namespace plat

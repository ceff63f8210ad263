#pragma once
// How many processors the program's worker threads may use: those of the process's affinity mask
// (taskset, a container's cpuset), lowered to a container's CPU quota where one is set. The count
// of the machine's processors would start eight threads on four allowed cores, each band then
// waiting for a core instead of running. Every pool of workers takes its size from here.
#include <optional>
#include <string_view>

namespace plat {

// At least 1. The affinity mask is read on every call (it may change while the program runs); the
// quota once.
unsigned UsableProcessorCount();

// The processors a CPU quota allows, rounded up: from a cgroup v2 "cpu.max" line ("150000 100000"
// allows 2) or from cgroup v1's quota and period ("150000 100000" as well). Nothing when the text
// sets no limit ("max 100000", a quota of -1) or cannot be read.
std::optional<unsigned> ProcessorsOfQuota(std::string_view quotaAndPeriod);

}  // namespace plat

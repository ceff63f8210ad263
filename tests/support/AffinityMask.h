#pragma once
// Runs a test on fewer processors: while it exists, the calling thread (and every thread it starts)
// may run only on the first `count` processors of its present affinity mask, as under `taskset`.
#include <sched.h>

class ReducedAffinity {
  public:
    explicit ReducedAffinity(int count) {
        CPU_ZERO(&FOriginal);
        sched_getaffinity(0, sizeof FOriginal, &FOriginal);
        cpu_set_t reduced;
        CPU_ZERO(&reduced);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < count; ++cpu) {
            if (!CPU_ISSET(cpu, &FOriginal)) continue;
            CPU_SET(cpu, &reduced);
            ++kept;
        }
        FApplied = sched_setaffinity(0, sizeof reduced, &reduced) == 0;
    }
    ~ReducedAffinity() { sched_setaffinity(0, sizeof FOriginal, &FOriginal); }
    ReducedAffinity(const ReducedAffinity&) = delete;
    ReducedAffinity& operator=(const ReducedAffinity&) = delete;
    bool Applied() const { return FApplied; }

    // The processors the thread may use before the reduction.
    static int Available() {
        cpu_set_t set;
        CPU_ZERO(&set);
        return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    }

  private:
    cpu_set_t FOriginal;
    bool FApplied = false;
};

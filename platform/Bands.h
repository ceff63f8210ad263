#pragma once
// Work split into bands over threads, for the loops that write each row of a large picture once.
// The caller chooses the bands' length (how many workers pay off depends on the work); this runs them
// and brings a failure back: an exception must not end the program from a worker thread.
#include <functional>

namespace plat {

// Calls work(begin, end) over consecutive bands covering first..last-1, each `length` long but the
// last. The first band runs on the caller's thread, the others on the workers of one pool that the
// program keeps between calls (one worker per band of the largest call so far, asleep while there is
// nothing to do); a band no worker has taken yet when the caller's own band ends runs on the caller's
// thread, so the threads end together and a call ends even where no worker thread can be had.
// Returns once every band has ended; an exception thrown in any band is then rethrown here, the
// earliest band's when several throw. Several threads may call it at once. Every band starts with
// the upper halves of the vector registers clear (platform/VectorState.h), whatever the calling
// thread's drawing or the worker's previous band left in them.
void RunBands(int first, int last, int length, const std::function<void(int, int)>& work);

}  // namespace plat

#pragma once
// Work split into bands over threads, for the loops that write each row of a large picture once.
// The caller chooses the bands' length (how many workers pay off depends on the work); this runs them
// and brings a failure back: an exception must not end the program from a worker thread.
#include <functional>

namespace plat {

// Calls work(begin, end) over consecutive bands covering first..last-1, each `length` long but the
// last. The first band runs on the caller's thread, every other on a thread of its own (or, where no
// thread can be had, on the caller's thread afterwards). Returns once every band has ended; an
// exception thrown in any band is then rethrown here, the earliest band's when several throw.
void RunBands(int first, int last, int length, const std::function<void(int, int)>& work);

}  // namespace plat

#pragma once
// Leaves the upper halves of the vector registers in use on the calling thread, as AVX code that
// returns without vzeroupper does: where a test starts to show that the program clears them.
#include "platform/VectorState.h"

// True when the state is now in use; false where the processor cannot report it (nothing to show).
// The instruction is written out for the assembler only: a function compiled for AVX would end with
// the compiler's own vzeroupper.
inline bool DirtyUpperVectorState() {
    if (!plat::UpperVectorStateInUse()) return false;
    asm volatile("vcmpps $15, %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");  // all ones, the upper half too
    return plat::UpperVectorStateInUse().value_or(false);
}

#pragma once
// The upper halves of the processor's vector registers. Code that uses the 256-bit registers and
// returns without clearing their upper halves leaves them "in use": from then on every older
// 128-bit instruction (the scalar floating point and the per-pixel loops of code built without AVX)
// pays a merge with the stale upper half, on some processors many times its own cost, and every
// thread started later inherits the state. Making the toolkit's application does that on some
// machines, and the toolkit's own drawing (its AVX2 fills) does it on every paint. So the layer
// clears the state where the program's work starts: once the toolkit has started, before and after
// every event the toolkit delivers, at every band of RunBands, and at every job of a worker thread.
#include <optional>

namespace plat {

// Whether the processor has the 256-bit registers and the system saves them; set before main runs.
extern const bool kHasUpperVectorHalves;

// Clears the upper halves (vzeroupper); does nothing on a processor without 256-bit registers.
// Inline: it runs before every event and band, and is then one instruction beside a tested flag.
inline void ClearUpperVectorState() {
#if defined(__x86_64__) || defined(__i386__)
    if (kHasUpperVectorHalves) asm volatile("vzeroupper" ::: "memory");
#endif
}

// Whether the upper halves are in use on the calling thread, as the processor reports it (XGETBV
// with ECX = 1, the "in use" bits); nothing where the processor cannot tell. For the benchmarks and
// tests that show the state clean.
std::optional<bool> UpperVectorStateInUse();

}  // namespace plat

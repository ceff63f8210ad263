#pragma once
// The upper halves of the processor's vector registers. Code that uses the 256-bit registers and
// returns without clearing their upper halves leaves them "in use": from then on every older
// 128-bit instruction (the scalar floating point and the per-pixel loops of code built without AVX)
// pays a merge with the stale upper half, on some processors many times its own cost, and every
// thread started later inherits the state. Making the toolkit's application does that on some
// machines, so the layer clears the state once the toolkit has started and each worker thread of
// the program clears it when it starts.
#include <optional>

namespace plat {

// Clears the upper halves (vzeroupper); does nothing on a processor without 256-bit registers.
void ClearUpperVectorState();

// Whether the upper halves are in use on the calling thread, as the processor reports it (XGETBV
// with ECX = 1, the "in use" bits); nothing where the processor cannot tell. For the benchmarks and
// tests that show the state clean.
std::optional<bool> UpperVectorStateInUse();

}  // namespace plat

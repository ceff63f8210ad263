// The icon decoder on arbitrary bytes: it must return without a
// sanitizer report, and its encoder must take whatever it decodes. (The mask rules change pixels and
// transparency on purpose, so a saved icon does not read back identical.)
#include <cstddef>
#include <cstdint>

#include "fuzz/support/CodecRoundTrip.h"
#include "image/PxImageICO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzcodec::DecodeAndRoundTrip<PxImageICO>(data, size, false);
}

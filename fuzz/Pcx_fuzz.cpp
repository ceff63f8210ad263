// The PCX decoder on arbitrary bytes: it must return without a sanitizer report, and whatever it
// decodes must save and read back to the same picture. Inputs and declared sizes are not capped: run
// it with -timeout=1 -rss_limit_mb=512 -max_len=1000000, so the time and memory limits say what one
// input may cost.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/CodecRoundTrip.h"
#include "image/PxImagePCX.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzcodec::DecodeAndRoundTrip<PxImagePCX>(data, size);
}

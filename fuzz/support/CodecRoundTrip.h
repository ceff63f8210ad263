#pragma once
// One fuzz body for the codecs whose encoder writes back everything their decoder reads: decode the
// bytes, and when that succeeds, save and read back to the same picture.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "tests/support/SameImage.h"

namespace fuzzcodec {

// Large blank pictures (a few coded bytes can describe one) are only decoded: copying them round
// would spend the run on memcpy.
constexpr uint32_t kRoundTripLimit = 1u << 22;

template <class Codec>
int DecodeAndRoundTrip(const uint8_t* data, size_t size, bool roundTrip = true) {
    if (size > size_t{std::numeric_limits<int32_t>::max()}) return 0;
    std::vector<uint8_t> copy(data, data + size);
    PxMemFile in(copy.data(), static_cast<int32_t>(copy.size()));
    Codec img;
    if (!img.Decode(&in) || img.GetDibSize() > kRoundTripLimit) return 0;
    PxMemFile out;
    if (!out.Open()) return 0;
    const bool saved = img.Encode(&out);
    if (!roundTrip) return 0;
    if (!saved) std::abort();
    PxMemFile back(out.GetBuffer(false), static_cast<int32_t>(out.Size()));
    Codec again;
    if (!again.Decode(&back) || !imagetest::SameImage(img, again)) std::abort();
    return 0;
}

}  // namespace fuzzcodec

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

namespace fuzzcodec {

// Large blank pictures (a few coded bytes can describe one) are only decoded: copying them round
// would spend the run on memcpy.
constexpr uint32_t kRoundTripLimit = 1u << 22;

inline bool SameImage(const PxImage& a, const PxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp() ||
        a.HasAlpha() != b.HasAlpha())
        return false;
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixelColor(x, y, true) != b.GetPixelColor(x, y, true)) return false;
    return true;
}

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
    if (!again.Decode(&back) || !SameImage(img, again)) std::abort();
    return 0;
}

}  // namespace fuzzcodec

// The BMP decoder on arbitrary bytes: it must return without a sanitizer report, and whatever it
// decodes must save and read back to the same image.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImageBMP.h"

namespace {

constexpr uint32_t kRoundTripLimit = 1u << 22;

bool SameImage(const PxImage& a, const PxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp() ||
        a.GetDibSize() != b.GetDibSize() || a.HasAlpha() != b.HasAlpha())
        return false;
    if (std::memcmp(a.GetDib() + 40, b.GetDib() + 40, a.GetDibSize() - 40) != 0) return false;
    for (int32_t y = 0; y < a.GetHeight() && a.HasAlpha(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x)
            if (a.GetAlpha(x, y) != b.GetAlpha(x, y)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t{std::numeric_limits<int32_t>::max()}) return 0;
    std::vector<uint8_t> copy(data, data + size);
    PxMemFile in(copy.data(), static_cast<int32_t>(copy.size()));
    PxImageBMP img;
    // Huge blank bitmaps (a few RLE bytes can describe one) are only decoded: copying them round
    // would spend the run on memcpy.
    if (!img.Decode(&in) || img.GetDibSize() > kRoundTripLimit) return 0;

    PxMemFile out;
    if (!out.Open() || !img.Encode(&out)) std::abort();
    PxMemFile saved(out.GetBuffer(false), static_cast<int32_t>(out.Size()));
    PxImageBMP again;
    if (!again.Decode(&saved) || !SameImage(img, again)) std::abort();
    return 0;
}

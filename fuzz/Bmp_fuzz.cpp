// The BMP decoder on arbitrary bytes: it must return without a sanitizer report, and whatever it
// decodes must save and read back to the same image. Inputs and declared sizes are not capped: run it
// with -timeout=1 -rss_limit_mb=512 -max_len=1000000, so the time and memory limits say what one
// input may cost.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImageBMP.h"
#include "tests/support/SameImage.h"

namespace {

// A round trip holds the bitmap three times (decoded, saved, read back): up to 32 MiB each stays
// well within the memory limit. Rows are copied whole, but pictures with alpha are saved and read
// pixel by pixel: those round-trip up to a quarter of a million pixels, a fraction of the time limit.
constexpr uint32_t kRoundTripLimit = 1u << 25;
constexpr int64_t kAlphaRoundTripPixels = int64_t{1} << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t{std::numeric_limits<int32_t>::max()}) return 0;
    std::vector<uint8_t> copy(data, data + size);
    PxMemFile in(copy.data(), static_cast<int32_t>(copy.size()));
    PxImageBMP img;
    // Larger bitmaps (a few RLE bytes can describe one of 256 MiB) are only decoded.
    if (!img.Decode(&in) || img.GetDibSize() > kRoundTripLimit) return 0;
    if (img.HasAlpha() && int64_t{img.GetWidth()} * img.GetHeight() > kAlphaRoundTripPixels) return 0;

    PxMemFile out;
    if (!out.Open() || !img.Encode(&out)) std::abort();
    PxMemFile saved(out.GetBuffer(false), static_cast<int32_t>(out.Size()));
    PxImageBMP again;
    if (!again.Decode(&saved) || !imagetest::SameBytes(img, again)) std::abort();
    return 0;
}

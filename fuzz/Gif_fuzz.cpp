// The GIF decoder on arbitrary bytes: it must return without a sanitizer report, and whatever it
// decodes must save (through the coder the input's size picks) and read back to the same colours.
// Inputs and declared sizes are not capped: run it with -timeout=1 -rss_limit_mb=512
// -max_len=1000000, so the time and memory limits say what one input may cost.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImageGIF.h"

namespace {

// Pixels re-encoded: as many as a round trip (decode, encode, decode, compare) does in a fraction of
// the time limit; true-colour pictures are cut into tiles with a nearest-colour search per pixel.
// Larger pictures are only decoded.
constexpr int64_t kRoundTripLimit = int64_t{1} << 18;
constexpr int64_t kTrueColourLimit = int64_t{1} << 14;

bool SameColours(const PxImage& a, const PxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x)
            if (!(a.GetPixelColor(x, y, false) == b.GetPixelColor(x, y, false))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t{std::numeric_limits<int32_t>::max()}) return 0;
    std::vector<uint8_t> copy(data, data + size);
    PxMemFile in(copy.data(), static_cast<int32_t>(copy.size()));
    PxImageGIF img;
    // Odd sizes ask for the last frame with every frame kept, so composing and disposal run too.
    if (size % 2 == 1) {
        img.Props.FrameToDecode = 1 << 20;
        PxImageGIF counter;
        PxMemFile again(copy.data(), static_cast<int32_t>(copy.size()));
        (void)counter.Decode(&again);
        img.Props.FrameToDecode = counter.GetFrameCount() - 1;
        img.SetReadAllFrames(true);
    }
    if (!img.Decode(&in)) return 0;
    const int64_t pixels = int64_t{img.GetWidth()} * img.GetHeight();
    if (pixels > (img.GetBpp() > 8 ? kTrueColourLimit : kRoundTripLimit)) return 0;

    PxImageGIF plain;
    plain.CopyFrom(img);
    plain.SetFormatOptions(static_cast<uint32_t>(size % 3), PXIMAGE_FORMAT_GIF);
    PxMemFile out;
    if (!out.Open() || !plain.Encode(&out)) std::abort();
    PxMemFile saved(out.GetBuffer(false), static_cast<int32_t>(out.Size()));
    PxImageGIF reread;
    if (!reread.Decode(&saved) || !SameColours(plain, reread)) std::abort();
    return 0;
}

// JPEG decoding (with the Exif reader that runs before it) on arbitrary bytes, through the
// dispatch as the program loads photos; a decoded picture is encoded again. Any declared size is
// decoded: what a small file may cost is bounded by the run's per-input time and memory limits.
#include <cstdint>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"

namespace {

// Encoding a large picture again proves nothing more about the decoder and only slows the run.
constexpr int64_t kMaxPixelsToEncode = 4 * 1024 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte chooses the decoding scale; the rest is the file.
    const uint8_t scale = data[0] & 15;
    std::vector<uint8_t> copy(data + 1, data + size);
    PxMemFile file(copy.data(), static_cast<int32_t>(copy.size()));
    PxImage image;
    image.SetDecodeScale(scale);
    if (!image.Decode(&file, PXIMAGE_FORMAT_JPG)) return 0;
    if (int64_t{image.GetWidth()} * image.GetHeight() > kMaxPixelsToEncode) return 0;
    PxMemFile out;
    out.Open();
    (void)image.Encode(&out, PXIMAGE_FORMAT_JPG);
    return 0;
}

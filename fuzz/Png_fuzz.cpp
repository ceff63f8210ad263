// The PNG decoder reads any file whose name ends in ".png" and is tried for every file detection
// meets: any bytes must decode or fail without a crash or a read outside the buffers. A picture that
// decodes is written back, so the encoder sees every kind of image the decoder makes.
#include <cstdint>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    PxMemFile input(copy.data(), static_cast<int32_t>(copy.size()));
    PxImage img;
    if (!img.Decode(&input, PXIMAGE_FORMAT_PNG)) return 0;
    PxMemFile output;
    output.Open();
    (void)img.Encode(&output, PXIMAGE_FORMAT_PNG);
    return 0;
}

// The marker-section reader and Exif parser on arbitrary bytes: as a JPEG stream (with the image
// data kept and written back), or, when the first byte is odd, as a bare Exif block.
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImageJPG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    PxImageJPG::PxExifInfo reader;
    if (data[0] & 1) {
        std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
        block.insert(block.end(), data + 1, data + size);
        (void)reader.ProcessExif(block.data(), static_cast<uint32_t>(block.size()));
        return 0;
    }
    std::vector<uint8_t> copy(data + 1, data + size);
    PxMemFile in(copy.data(), static_cast<int32_t>(copy.size()));
    const int mode = PxImageJPG::PxExifInfo::kReadExif | PxImageJPG::PxExifInfo::kReadImage;
    if (reader.ReadSections(&in, mode)) {
        reader.DiscardAllButExif();
        PxMemFile out;
        out.Open();
        (void)reader.WriteSections(&out);
    }
    return 0;
}

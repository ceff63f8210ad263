// Any picture the decoders make from a file is drawn: at its own size half off the surface, shrunk
// and grown by whole pixels and smoothly. Drawing must never read outside the picture, its palette
// or its planes, nor write outside the surface, whatever depth, palette size, transparent index or
// alpha the file gave it.
#include <cstdint>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    PxMemFile input(copy.data(), static_cast<int32_t>(copy.size()));
    PxImage img;
    if (!img.Decode(&input, PXIMAGE_FORMAT_UNKNOWN)) return 0;
    // Smooth shrinking averages every pixel under each footprint, so its time grows with the whole
    // picture (a 325-byte bitmap can claim 160 million pixels); the other ways touch only what shows.
    const bool smooth = int64_t(img.GetWidth()) * img.GetHeight() <= (int64_t(1) << 22);
    plat::TBitmap surface(48, 40);
    plat::TDeviceContext dc(surface);
    const int32_t w = img.GetWidth(), h = img.GetHeight();
    (void)img.DrawTo(&dc, -w / 2, 7 - h / 2);
    (void)img.DrawTo(&dc, 3, -2, 45, 43, nullptr, false);
    (void)img.DrawTo(&dc, -5, 4, 17, 90, nullptr, smooth);
    (void)img.StretchTo(&dc, -9, 1, 61, 23);
    // The same picture once more with a transparent index and alpha of its own.
    img.Props.TransparentIndex = 0;
    img.Props.PaletteAlpha = true;
    if (!img.HasAlpha() && img.CreateAlpha()) img.SetAlpha(0, 0, 100);
    (void)img.DrawTo(&dc, 1, 1, 30, 11, nullptr, smooth);
    (void)img.StretchTo(&dc, 0, 0, 48, 40);
    return 0;
}

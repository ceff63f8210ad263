#pragma once
// Picture equality shared by the tests and the fuzz round trips (no test framework here, so the
// fuzz targets can use it too).
#include <cstddef>
#include <cstring>

#include "image/PxImage.h"

namespace imagetest {

// True when both images have the same size, depth, alpha plane and colour at every pixel.
inline bool SameImage(const PxImage& a, const PxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp() ||
        a.HasAlpha() != b.HasAlpha())
        return false;
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixelColor(x, y, true) != b.GetPixelColor(x, y, true)) return false;
    return true;
}

// True when both images have the same size, depth and palette and the same bytes in every row and in
// their alpha planes: stricter than SameImage, and cheap enough for very large pictures.
inline bool SameBytes(const PxImage& a, const PxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp() ||
        a.GetDibSize() != b.GetDibSize() || a.HasAlpha() != b.HasAlpha())
        return false;
    if (std::memcmp(a.GetDib() + 40, b.GetDib() + 40, a.GetDibSize() - 40) != 0) return false;
    for (int32_t y = 0; y < a.GetHeight() && a.HasAlpha(); ++y)
        if (std::memcmp(a.GetAlphaPointer(0, y), b.GetAlphaPointer(0, y), size_t(a.GetWidth())) != 0)
            return false;
    return true;
}

}  // namespace imagetest

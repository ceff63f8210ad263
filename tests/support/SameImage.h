#pragma once
// Picture equality shared by the tests and the fuzz round trips (no test framework here, so the
// fuzz targets can use it too).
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

}  // namespace imagetest

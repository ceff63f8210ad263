/*
 * Wraps the picture's size, depth, row stride and pixel bits into one DIB description for the
 * toolkit.
 */
#include "app/PictureBitmap.h"

#include "image/PxImage.h"

plat::TBitmap ToBitmap(const PxImage& picture) {
    if (!picture.IsValid()) return plat::TBitmap();
    return plat::TBitmap::FromDib({picture.GetWidth(), picture.GetHeight(), picture.GetBpp(),
                                   picture.GetRowBytes(), picture.GetBits()});
}

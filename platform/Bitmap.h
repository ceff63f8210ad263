#pragma once
// The bitmap the program draws into off screen: what Windows calls a compatible bitmap or a DIB
// section. Its surface is a QImage in Format_RGB32 (bytes blue, green, red, 0xFF on this
// little-endian machine), the format Qt paints and blits fastest, and it carries the canvas that
// draws on it. The image library hands pixels in and out as TDib: a device-independent bitmap
// with rows from the bottom, as the library keeps its pictures.
//
// The canvas's painter stays open on the surface for the bitmap's whole size, and the drawing
// calls of the device context write the same memory directly, so both always see each other's
// pixels. A copy of Image() shares that memory until it is changed: take Image().copy() for a
// snapshot that later drawing must not touch.
#include <QImage>
#include <cstdint>
#include <memory>

#include "platform/Canvas.h"

namespace plat {

// A device-independent bitmap seen through its parts: rows of RowBytes bytes, row 0 the bottom
// row; 1, 4 and 8 bits per pixel index the palette (leftmost pixel in the high bits), 24 bits are
// blue, green, red bytes. The palette is PaletteSize quads of blue, green, red and a fourth byte.
struct TDib {
    int Width = 0;
    int Height = 0;
    int BitCount = 24;
    int RowBytes = 0;
    uint8_t* Bits = nullptr;
    const uint8_t* Palette = nullptr;
    int PaletteSize = 0;

    // Sizes, depth and row length agree and there are pixels to read.
    bool IsUsable() const;
};

class TBitmap {
  public:
    TBitmap() = default;
    // A black bitmap of the size (empty when the size is not positive or cannot be had).
    TBitmap(int width, int height);
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    ~TBitmap();

    // A new black surface; false (and an empty bitmap) for a size that is not positive or whose
    // memory cannot be had.
    bool SetSize(int width, int height);
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    const QImage& Image() const { return FImage; }
    // The canvas on the surface; only while the bitmap is not empty.
    TCanvas& Canvas() { return *FCanvas; }

    // Row y from the top as 0xFFRRGGBB pixels (no bounds check).
    uint32_t* ScanLine(int y) {
        return reinterpret_cast<uint32_t*>(FBits + static_cast<qsizetype>(y) * FStride);
    }
    const uint32_t* ScanLine(int y) const {
        return reinterpret_cast<const uint32_t*>(FBits + static_cast<qsizetype>(y) * FStride);
    }

    // Copies the surface area of the target's size whose top-left corner is (x, y) into the
    // target's 24-bit rows (the bottom target row from the area's bottom row); parts of the area
    // outside the surface leave the target as it was. Returns the number of target rows that lay
    // on the surface: 0 for a target that is not a usable 24-bit bitmap.
    int GetDIBits(int x, int y, const TDib& target) const;

  private:
    void Release();

    QImage FImage;
    // Declared after the surface: the painter ends before the surface goes.
    std::unique_ptr<TCanvas> FCanvas;
    uint8_t* FBits = nullptr;
    qsizetype FStride = 0;
};

}  // namespace plat

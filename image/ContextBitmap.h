#pragma once
// CContextBitmap: a memory device context with a bitmap selected, for pictures drawn off screen
// and read back. Every surface of ours is the same true-colour kind, so there is no reference
// context to be compatible with; the bit count is kept in the header for whoever reads the bitmap
// back. The metafile reader draws even its largest pictures on a metafile surface of its own
// instead of one of these: that surface's memory comes fresh from the system in large pages and is
// painted once, where a bitmap is made black and then filled again, which on an 8192 x 8192 picture
// costs a quarter of a second more.
#include <cstdint>
#include <memory>

#include "image/PxImage.h"
#include "platform/Color.h"

namespace plat {
class TBitmap;
class TDeviceContext;
}  // namespace plat

class CContextBitmap {
  public:
    CContextBitmap(int32_t width, int32_t height, uint16_t bitCount);
    ~CContextBitmap();
    CContextBitmap(const CContextBitmap&) = delete;
    CContextBitmap& operator=(const CContextBitmap&) = delete;

    // Destroy, then a new black bitmap of the size with its context; false (and nothing held) when
    // the size is not positive or its memory cannot be had.
    bool Create(int32_t width, int32_t height, uint16_t bitCount);
    // Frees the context and the bitmap; nothing when none is held.
    void Destroy();
    plat::TBitmap* GetBitmap() const { return FBitmap.get(); }
    int32_t GetWidth() const { return FHeader.biWidth; }
    int32_t GetHeight() const { return FHeader.biHeight; }
    uint16_t GetBpp() const { return FHeader.biBitCount; }
    plat::TDeviceContext* GetMemoryDC() const { return FMemoryDC.get(); }
    // Paints the whole bitmap in one colour (0x00BBGGRR); nothing without a bitmap.
    void Fill(plat::TColor colour);

  private:
    void ResetFields();

    std::unique_ptr<plat::TBitmap> FBitmap;
    BITMAPINFOHEADER FHeader{};
    // Declared after the bitmap it draws into, so it goes first.
    std::unique_ptr<plat::TDeviceContext> FMemoryDC;
};

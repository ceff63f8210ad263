#pragma once
// The bitmaps the program draws into off screen, what Windows calls a compatible bitmap or a DIB
// section: QImages in Format_RGB32 (bytes blue, green, red, 0xFF on this little-endian machine),
// the format Qt paints and blits fastest. TBitmap owns one; a control that keeps its own QImage
// can be drawn into directly through a device context. The image library hands pixels in and out
// as TDib: a device-independent bitmap with rows from the bottom, as the library keeps its
// pictures.
#include <QImage>
#include <cstdint>
#include <string>
#include <utility>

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

// Copies the area of the target's size whose top-left corner is (x, y) on the surface into the
// target's 24-bit rows (the bottom target row from the area's bottom row); parts of the area
// outside the surface leave the target as it was. Returns the number of target rows that lay on
// the surface: 0 for a target that is not a usable 24-bit bitmap.
int GetDIBits(const QImage& surface, int x, int y, const TDib& target);

// A bitmap of its own. Copies of Image() share the pixels until one side changes them (Qt's
// implicit sharing), so a picture handed to a control keeps what it showed when handed over.
class TBitmap {
  public:
    TBitmap() = default;
    // A black bitmap of the size (empty when the size is not positive or cannot be had).
    TBitmap(int width, int height);
    // A bitmap holding the picture as a 32-bit surface (the picture's alpha is dropped).
    explicit TBitmap(const QImage& picture);
    // A copy of a 24-bit device-independent bitmap, rows turned top-down; empty for any other
    // depth or an unusable one.
    static TBitmap FromDib(const TDib& dib);
    // The artwork of that name (see ResourceBitmap), decoded when it is first drawn or measured, so
    // that the windows made at start-up decode only what the first one shows; throws at once when
    // there is none.
    static TBitmap FromResource(const std::string& name);

    // A new black surface; false (and an empty bitmap) for a size that is not positive or whose
    // memory cannot be had.
    bool SetSize(int width, int height);
    int Width() const { return Image().width(); }
    int Height() const { return Image().height(); }
    bool Empty() const { return Image().isNull(); }
    // The surface, to paint on with a TCanvas or a device context.
    QImage& Image() { return const_cast<QImage&>(std::as_const(*this).Image()); }
    const QImage& Image() const;
    // plat::GetDIBits on this bitmap.
    int GetDIBits(int x, int y, const TDib& target) const { return plat::GetDIBits(FImage, x, y, target); }

  private:
    mutable QImage FImage;
    mutable std::string FArtwork;  // the artwork's name until it is decoded into FImage
};

}  // namespace plat

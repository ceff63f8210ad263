/*
 * Moves pixels between 32-bit QImage surfaces and 24-bit TDib rows stored bottom row first, and
 * holds the surface of a TBitmap. GetDIBits copies a surface area out into a TDib and FromDib
 * copies one in; each refuses a TDib that fails IsUsable or is not 24-bit. A TBitmap made by
 * FromResource keeps only the artwork name until Image() first runs, which decodes it into FImage
 * and clears the name; SetSize discards both.
 */
#include "platform/Bitmap.h"

#include <algorithm>

#include "platform/Resources.h"

namespace plat {

namespace {

bool Is32Bit(const QImage& surface) {
    const QImage::Format f = surface.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

bool TDib::IsUsable() const {
    if (Width <= 0 || Height <= 0 || Bits == nullptr) return false;
    if (BitCount != 1 && BitCount != 4 && BitCount != 8 && BitCount != 24) return false;
    const int64_t rowBits = int64_t(BitCount) * Width;
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so a row needs at
    // least (120 + 31) / 32 * 4 = 16 bytes.
    return RowBytes >= (rowBits + 31) / 32 * 4 && (BitCount == 24 || PaletteSize == 0 || Palette != nullptr);
}

int GetDIBits(const QImage& surface, int x, int y, const TDib& target) {
    if (!target.IsUsable() || target.BitCount != 24 || surface.isNull()) return 0;
    const QImage converted = Is32Bit(surface) ? QImage() : surface.convertToFormat(QImage::Format_RGB32);
    const QImage& source = Is32Bit(surface) ? surface : converted;
    // 64-bit, so x + Width cannot overflow; x = -2 with Width 10 on a 5-wide surface gives surface
    // columns 0..4, written to target columns 2..6.
    const int64_t left = std::max<int64_t>(x, 0),
                  right = std::min<int64_t>(int64_t(x) + target.Width, source.width());
    if (left >= right) return 0;
    int rows = 0;
    for (int row = 0; row < target.Height; ++row) {
        const int64_t sourceY = int64_t(y) + (target.Height - 1 - row);
        if (sourceY < 0 || sourceY >= source.height()) continue;
        ++rows;
        const uint32_t* from = reinterpret_cast<const uint32_t*>(source.constScanLine(int(sourceY)));
        uint8_t* to = target.Bits + static_cast<size_t>(row) * target.RowBytes;
        for (int64_t sx = left; sx < right; ++sx) {
            uint8_t* p = to + (sx - x) * 3;
            const uint32_t pixel = from[sx];
            p[0] = uint8_t(pixel);
            p[1] = uint8_t(pixel >> 8);
            p[2] = uint8_t(pixel >> 16);
        }
    }
    return rows;
}

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::TBitmap(const QImage& picture) : FImage(picture.convertToFormat(QImage::Format_RGB32)) {}

const QImage& TBitmap::Image() const {
    if (!FArtwork.empty()) {
        FImage = ResourceBitmap(FArtwork);
        FArtwork.clear();
    }
    return FImage;
}

bool TBitmap::SetSize(int width, int height) {
    FImage = QImage();
    FArtwork.clear();
    if (width <= 0 || height <= 0) return false;
    QImage surface(width, height, QImage::Format_RGB32);
    if (surface.isNull()) return false;  // Qt refused the size or found no memory
    surface.fill(0xFF000000u);
    FImage = std::move(surface);
    return true;
}

TBitmap TBitmap::FromDib(const TDib& dib) {
    if (!dib.IsUsable() || dib.BitCount != 24) return TBitmap();
    const QImage rows(dib.Bits, dib.Width, dib.Height, dib.RowBytes, QImage::Format_BGR888);
    return TBitmap(rows.mirrored());
}

TBitmap TBitmap::FromResource(const std::string& name) {
    RequireResourceBitmap(name);
    TBitmap artwork;
    artwork.FArtwork = name;
    return artwork;
}

}  // namespace plat

#include "platform/Bitmap.h"

#include <algorithm>

namespace plat {

bool TDib::IsUsable() const {
    if (Width <= 0 || Height <= 0 || Bits == nullptr) return false;
    if (BitCount != 1 && BitCount != 4 && BitCount != 8 && BitCount != 24) return false;
    const int64_t rowBits = int64_t(BitCount) * Width;
    return RowBytes >= (rowBits + 31) / 32 * 4 && (BitCount == 24 || PaletteSize == 0 || Palette != nullptr);
}

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::~TBitmap() { Release(); }

void TBitmap::Release() {
    FCanvas.reset();
    FImage = QImage();
    FBits = nullptr;
    FStride = 0;
}

bool TBitmap::SetSize(int width, int height) {
    Release();
    if (width <= 0 || height <= 0) return false;
    QImage surface(width, height, QImage::Format_RGB32);
    if (surface.isNull()) return false;  // Qt refused the size or found no memory
    surface.fill(0xFF000000u);
    FImage = std::move(surface);
    // The painter begins while the surface is unshared, so the memory it paints is the memory
    // taken here, and nothing below detaches it again.
    FCanvas = std::make_unique<TCanvas>(&FImage);
    FBits = FImage.bits();
    FStride = FImage.bytesPerLine();
    return true;
}

int TBitmap::GetDIBits(int x, int y, const TDib& target) const {
    if (!target.IsUsable() || target.BitCount != 24 || Empty()) return 0;
    const int64_t left = std::max<int64_t>(x, 0),
                  right = std::min<int64_t>(int64_t(x) + target.Width, Width());
    if (left >= right) return 0;
    int rows = 0;
    for (int row = 0; row < target.Height; ++row) {
        const int64_t surfaceY = int64_t(y) + (target.Height - 1 - row);
        if (surfaceY < 0 || surfaceY >= Height()) continue;
        ++rows;
        const uint32_t* from = ScanLine(int(surfaceY));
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

}  // namespace plat

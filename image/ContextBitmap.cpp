/*
 * Owns a bitmap and a device context drawing into it, with a header that records the size and bit
 * count. Create replaces both. Destroy and a failed Create drop both and reset the header, and
 * Fill paints through the context's canvas.
 */
#include "image/ContextBitmap.h"

#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"

CContextBitmap::CContextBitmap(int32_t width, int32_t height, uint16_t bitCount) {
    ResetFields();
    Create(width, height, bitCount);
}

CContextBitmap::~CContextBitmap() { Destroy(); }

void CContextBitmap::ResetFields() {
    FMemoryDC.reset();
    FBitmap.reset();
    FHeader = BITMAPINFOHEADER{};
    FHeader.biSize = sizeof(BITMAPINFOHEADER);
}

bool CContextBitmap::Create(int32_t width, int32_t height, uint16_t bitCount) {
    Destroy();
    FHeader.biWidth = width;
    FHeader.biHeight = height;
    FHeader.biPlanes = 1;
    FHeader.biBitCount = bitCount;
    auto bitmap = std::make_unique<plat::TBitmap>();
    if (!bitmap->SetSize(width, height)) {
        // A failed size resets the header too, so GetWidth and GetHeight report 0 rather than the
        // size asked for.
        ResetFields();
        return false;
    }
    FBitmap = std::move(bitmap);
    FMemoryDC = std::make_unique<plat::TDeviceContext>(*FBitmap);
    return true;
}

void CContextBitmap::Destroy() {
    if (FBitmap) ResetFields();
}

void CContextBitmap::Fill(plat::TColor colour) {
    if (!FBitmap) return;
    plat::TCanvas& canvas = FMemoryDC->Canvas();
    // The canvas brush is put back afterwards, so later drawing on the context keeps the caller's
    // brush.
    const plat::TBrush kept = canvas.Brush;
    canvas.Brush.Color = colour;
    canvas.FillRect({0, 0, GetWidth(), GetHeight()});
    canvas.Brush = kept;
}

// Pixel, palette, alpha-plane and selection access of the image object.
#include <algorithm>
#include <array>
#include <cstring>

#include "image/PxImage.h"

namespace {

constexpr RGBQUAD Rgb(uint8_t red, uint8_t green, uint8_t blue) { return RGBQUAD{blue, green, red, 0}; }

constexpr std::array<RGBQUAD, 16> kStandard16 = {
    Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
    Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
    Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
    Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};

// The pure hue of ramp r (of 18), every 20 degrees around the colour wheel, at full value.
constexpr std::array<uint8_t, 3> HueRgb(int ramp) {
    // Ramps 0..17 give 0..340 degrees, so the sector is 0..5 and the default case handles sector
    // 5; for example, ramp 4 gives 80 degrees, sector 1 and rising 20 * 255 / 60 = 85, so falling
    // is 170 and the hue is {170, 255, 0}.
    const int degrees = ramp * 20;
    const int sector = degrees / 60;
    const int rising = (degrees % 60) * 255 / 60;
    const int falling = 255 - rising;
    switch (sector) {
        case 0:
            return {255, static_cast<uint8_t>(rising), 0};
        case 1:
            return {static_cast<uint8_t>(falling), 255, 0};
        case 2:
            return {0, 255, static_cast<uint8_t>(rising)};
        case 3:
            return {0, static_cast<uint8_t>(falling), 255};
        case 4:
            return {static_cast<uint8_t>(rising), 0, 255};
        default:
            return {255, 0, static_cast<uint8_t>(falling)};
    }
}

// Step s (0..11) of a hue ramp: six tints (channels that are 0 in the hue start at 212 and fall by
// 35), the hue itself at step 6, then five shades falling by 35 to 80.
constexpr uint8_t RampChannel(uint8_t hue, int step) {
    // A tint moves each channel towards 255 by tint/255 of the gap. At step 0 a channel of 0
    // becomes 212 and a channel of 255 stays 255; at step 5 the tint is 37, so a channel of 0
    // becomes 37.
    if (step < 6) {
        const int tint = 212 - 35 * step;
        return static_cast<uint8_t>(hue + (255 - hue) * tint / 255);
    }
    // Step 6 scales by 254 (255 becomes 254), then steps 7..11 scale by 220, 185, 150, 115 and 80,
    // so a channel of 255 at step 8 becomes 185.
    const int scale = step == 6 ? 254 : 220 - 35 * (step - 7);
    return static_cast<uint8_t>(hue * scale / 255);
}

// The 256 entries are laid out as 0..7 from kStandard16, 8 and 9 as two single colours, 10..225 as
// 18 ramps of 12 steps (10 + 18 * 12 = 226), 226..245 as twenty greys from 242 down to 14, and
// 246..255 from the tail, so every entry is written.
constexpr std::array<RGBQUAD, 256> MakeStandard256() {
    std::array<RGBQUAD, 256> p{};
    for (int i = 0; i < 8; ++i) p[i] = kStandard16[i];
    p[8] = Rgb(192, 220, 192);
    p[9] = Rgb(166, 202, 240);
    for (int ramp = 0; ramp < 18; ++ramp) {
        const auto hue = HueRgb(ramp);
        for (int step = 0; step < 12; ++step)
            p[10 + ramp * 12 + step] =
                Rgb(RampChannel(hue[0], step), RampChannel(hue[1], step), RampChannel(hue[2], step));
    }
    for (int i = 0; i < 20; ++i) {
        const auto grey = static_cast<uint8_t>(242 - 12 * i);
        p[226 + i] = Rgb(grey, grey, grey);
    }
    const RGBQUAD tail[10] = {Rgb(255, 251, 240), Rgb(160, 160, 164), Rgb(128, 128, 128), Rgb(255, 0, 0),
                              Rgb(0, 255, 0),     Rgb(255, 255, 0),   Rgb(0, 0, 255),     Rgb(255, 0, 255),
                              Rgb(0, 255, 255),   Rgb(255, 255, 255)};
    for (int i = 0; i < 10; ++i) p[246 + i] = tail[i];
    return p;
}

// This is built by the constexpr function, so the table is fixed at compile time and
// SetStandardPalette only copies it.
constexpr std::array<RGBQUAD, 256> kStandard256 = MakeStandard256();

// The caller computes in 64 bits (top + 1, right + 1) and narrows only after clamping to 0..high,
// so a corner at INT32_MAX gives high instead of overflowing.
int32_t Clamp64(int64_t v, int32_t high) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, high)); }

// Reverses the rows of a width x height plane in place.
bool FlipRows(uint8_t* plane, int32_t width, int32_t height) {
    // A one-row scratch buffer carries each swap; if it cannot be allocated, false is returned
    // with the plane untouched.
    PxBytes row = PxAllocZeroed(static_cast<size_t>(width));
    if (!row) return false;
    const auto w = static_cast<size_t>(width);
    // Only height / 2 pairs are swapped, so the middle row of an odd height stays where it is.
    for (int32_t y = 0; y < height / 2; ++y) {
        uint8_t* a = plane + static_cast<size_t>(y) * w;
        uint8_t* b = plane + static_cast<size_t>(height - 1 - y) * w;
        std::memcpy(row.get(), a, w);
        std::memcpy(a, b, w);
        std::memcpy(b, row.get(), w);
    }
    return true;
}

// A copy of a width x height plane with every row reversed, or null.
PxBytes MirroredRows(const uint8_t* plane, int32_t width, int32_t height) {
    const auto w = static_cast<size_t>(width);
    // The mirror is built into a new buffer, so the caller swaps it in only on success and keeps
    // the old plane if allocation fails.
    PxBytes mirrored = PxAllocZeroed(w * static_cast<size_t>(height));
    if (!mirrored) return mirrored;
    for (size_t y = 0; y < static_cast<size_t>(height); ++y)
        std::reverse_copy(plane + y * w, plane + (y + 1) * w, mirrored.get() + y * w);
    return mirrored;
}

}  // namespace

size_t PxImage::PlaneSize() const {
    // A negative width or height counts as 0, so the size is 0 rather than a huge product.
    return static_cast<size_t>(std::max(GetWidth(), 0)) * static_cast<size_t>(std::max(GetHeight(), 0));
}

// ---- pixels ----

uint8_t PxImage::GetPixelIndex(int32_t x, int32_t y) const {
    // Without a DIB or a palette the result is 0. A point outside the image reads as the
    // transparent index when one is set, otherwise as the pixel at (0, 0).
    if (!Dib || !HasPalette()) return 0;
    if (IsInside(x, y)) return GetPixelIndexUnchecked(x, y);
    if (HasTransparentIndex()) return static_cast<uint8_t>(Props.TransparentIndex);
    // The index of (0, 0) at every depth, not the packed first byte.
    return GetPixelIndexUnchecked(0, 0);
}

// Bounds and depth are not checked: the caller must pass a point inside a palette image. At 4 bpp
// an even x is the high nibble, so x = 5 reads the low nibble of byte 2. At 1 bpp pixels run from
// the top bit, so x = 10 reads bit 5 of byte 1.
uint8_t PxImage::GetPixelIndexUnchecked(int32_t x, int32_t y) const {
    const uint8_t* row = Book.Pixels + static_cast<size_t>(y) * Book.RowBytes;
    switch (GetBpp()) {
        case 8:
            return row[x];
        case 4:
            return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        default:
            return 0;
    }
}

void PxImage::SetPixelIndex(int32_t x, int32_t y, uint8_t index) {
    if (Dib && HasPalette() && IsInside(x, y)) SetPixelIndexUnchecked(x, y, index);
}

// Only the target pixel's bits change; the masks keep its neighbours in the same byte, for example
// mask 0x10 for x = 3 at 1 bpp.
void PxImage::SetPixelIndexUnchecked(int32_t x, int32_t y, uint8_t index) {
    uint8_t* row = Book.Pixels + static_cast<size_t>(y) * Book.RowBytes;
    switch (GetBpp()) {
        case 8:
            row[x] = index;
            break;
        case 4: {
            uint8_t& b = row[x >> 1];
            b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (index & 0x0F))
                        : static_cast<uint8_t>((b & 0x0F) | ((index & 0x0F) << 4));
            break;
        }
        case 1: {
            const auto mask = static_cast<uint8_t>(0x80 >> (x & 7));
            uint8_t& b = row[x >> 3];
            b = (index & 1) ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
            break;
        }
        default:
            break;
    }
}

// Palette pixels pass through the palette value. At 24 bpp the three bytes are read as blue,
// green, red, and the fourth byte comes from the caller. When asked, an existing alpha plane
// overrides the fourth byte.
RGBQUAD PxImage::PixelColorAt(int32_t x, int32_t y, bool withAlpha, uint8_t trueColorFourth) const {
    RGBQUAD c;
    if (HasPalette()) {
        c = ValueToQuad(GetPaletteQuad(GetPixelIndexUnchecked(x, y)));
    } else {
        const uint8_t* p = Book.Pixels + static_cast<size_t>(y) * Book.RowBytes + static_cast<size_t>(x) * 3;
        c = RGBQUAD{p[0], p[1], p[2], trueColorFourth};
    }
    if (withAlpha && AlphaPlane) c.rgbReserved = GetAlphaUnchecked(x, y);
    return c;
}

RGBQUAD PxImage::GetPixelColor(int32_t x, int32_t y, bool withAlpha) const {
    // Inside the image, a true-colour pixel's fourth byte is the transparent colour's fourth byte.
    if (Dib && IsInside(x, y)) return PixelColorAt(x, y, withAlpha, Props.TransparentColor.rgbReserved);
    // Outside the image without a transparent index, the result is the pixel at (0, 0), or the
    // transparent colour when there is no DIB. With a transparent index, a palette image gives
    // that entry and any other image gives the transparent colour.
    if (!HasTransparentIndex()) {
        if (!Dib) return Props.TransparentColor;
        return PixelColorAt(0, 0, withAlpha, Props.TransparentColor.rgbReserved);
    }
    if (GetBpp() < 24 && HasPalette())
        return ValueToQuad(GetPaletteQuad(static_cast<uint8_t>(Props.TransparentIndex)));
    return Props.TransparentColor;
}

RGBQUAD PxImage::GetPixelColorUnchecked(int32_t x, int32_t y, bool withAlpha) const {
    // Unlike GetPixelColor, a true-colour pixel's fourth byte is 0 here.
    return PixelColorAt(x, y, withAlpha, 0);
}

uint8_t PxImage::GetPixelLuminance(int32_t x, int32_t y) const {
    // The pixel is read with alpha, but only its three colour channels go into the luminance.
    const RGBQUAD c = GetPixelColor(x, y, true);
    return Luminance(c.rgbBlue, c.rgbGreen, c.rgbRed);
}

void PxImage::SetPixelColor(int32_t x, int32_t y, RGBQUAD color, bool withAlpha) {
    if (Dib && IsInside(x, y)) SetPixelColorUnchecked(x, y, color, withAlpha);
}

void PxImage::SetPixelColorUnchecked(int32_t x, int32_t y, RGBQUAD color, bool withAlpha) {
    // A palette image stores the nearest entry's index, so the colour written can differ from the
    // colour read back.
    if (HasPalette()) {
        SetPixelIndexUnchecked(x, y, FindNearestIndex(color));
    } else {
        uint8_t* p = Book.Pixels + static_cast<size_t>(y) * Book.RowBytes + static_cast<size_t>(x) * 3;
        p[0] = color.rgbBlue;
        p[1] = color.rgbGreen;
        p[2] = color.rgbRed;
    }
    // SetAlpha does nothing when there is no alpha plane.
    if (withAlpha) SetAlpha(x, y, color.rgbReserved);
}

void PxImage::SetPixelColorRef(int32_t x, int32_t y, COLORREF color) {
    // Alpha is never touched here.
    SetPixelColor(x, y, ColorRefToQuad(color), false);
}

uint8_t* PxImage::GetPixelPointer24(int32_t x, int32_t y) const {
    // Null is returned for palette images or without a DIB. The point itself is not checked.
    if (!Dib || HasPalette()) return nullptr;
    return Book.Pixels + static_cast<size_t>(y) * Book.RowBytes + static_cast<size_t>(x) * 3;
}

void PxImage::SwapRedBlue(uint8_t* buffer, uint32_t length) const {
    if (buffer == nullptr || HasPalette() || GetBpp() != 24) return;
    // The length is capped at one row and at width * 3, so with width 5 and length 20 only 15
    // bytes, five triplets, are swapped. A trailing partial triplet is left alone.
    length = std::min({length, Book.RowBytes, static_cast<uint32_t>(GetWidth()) * 3});
    for (uint32_t i = 0; i + 2 < length; i += 3) std::swap(buffer[i], buffer[i + 2]);
}

// ---- palette ----

RGBQUAD* PxImage::GetPalette() const {
    if (!Dib || !HasPalette()) return nullptr;
    // The palette lives in the DIB block right after the BITMAPINFOHEADER.
    return reinterpret_cast<RGBQUAD*>(Dib.get() + sizeof(BITMAPINFOHEADER));
}

uint32_t PxImage::GetPaletteQuad(uint8_t i) const {
    const RGBQUAD* palette = GetPalette();
    // The result is 0 when there is no palette or the index is past the palette.
    if (palette == nullptr || i >= GetPaletteSize()) return 0;
    return QuadToValue(palette[i]);
}

bool PxImage::GetPaletteRgb(uint8_t i, uint8_t* red, uint8_t* green, uint8_t* blue) const {
    const RGBQUAD* palette = GetPalette();
    if (palette == nullptr || i >= GetPaletteSize()) return false;
    if (red) *red = palette[i].rgbRed;
    if (green) *green = palette[i].rgbGreen;
    if (blue) *blue = palette[i].rgbBlue;
    return true;
}

void PxImage::SetPaletteEntry(uint8_t i, uint8_t red, uint8_t green, uint8_t blue, uint8_t fourth) {
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr || i >= GetPaletteSize()) return;
    palette[i] = RGBQUAD{blue, green, red, fourth};
    // A cached nearest index may name the entry just changed, so the cache is dropped.
    ClearNearestCache();
}

void PxImage::SetPaletteQuad(uint8_t i, uint32_t value) {
    const RGBQUAD c = ValueToQuad(value);
    SetPaletteEntry(i, c.rgbRed, c.rgbGreen, c.rgbBlue, c.rgbReserved);
}

void PxImage::SetPaletteBytes(uint32_t i, uint8_t red, uint8_t green, uint8_t blue) {
    // This does no range or null check and keeps the cache. The callers check the palette, cap the
    // count at biClrUsed and clear the cache after their loops.
    RGBQUAD& entry = GetPalette()[i];
    entry.rgbRed = red;
    entry.rgbGreen = green;
    entry.rgbBlue = blue;
}

void PxImage::SetPaletteChannels(uint32_t n, const uint8_t* red, const uint8_t* green, const uint8_t* blue) {
    if (red == nullptr || GetPalette() == nullptr) return;
    // A missing green reuses red and a missing blue reuses green, so a single array gives a grey
    // palette.
    if (green == nullptr) green = red;
    if (blue == nullptr) blue = green;
    n = std::min(n, Head.biClrUsed);
    for (uint32_t i = 0; i < n; ++i) SetPaletteBytes(i, red[i], green[i], blue[i]);
    ClearNearestCache();
}

void PxImage::SetPaletteRgb(const uint8_t* rgbTriplets, uint32_t n) {
    if (rgbTriplets == nullptr || GetPalette() == nullptr) return;
    n = std::min(n, Head.biClrUsed);
    for (uint32_t i = 0; i < n; ++i)
        SetPaletteBytes(i, rgbTriplets[3 * i], rgbTriplets[3 * i + 1], rgbTriplets[3 * i + 2]);
    ClearNearestCache();
}

void PxImage::SetPaletteQuads(const RGBQUAD* entries, uint32_t n) {
    if (entries == nullptr || GetPalette() == nullptr) return;
    // Whole four-byte entries are copied, fourth bytes included, and never more than the palette's
    // bytes.
    std::memcpy(GetPalette(), entries, std::min<size_t>(size_t{n} * 4, GetPaletteBytes()));
    ClearNearestCache();
}

void PxImage::SetGrayRamp() {
    if (GetPalette() == nullptr || Head.biClrUsed < 2) return;
    // The step is a whole number, so two colours give 0 and 255, sixteen give 0, 17 .. 255, and
    // three give 0, 127 and 254.
    const uint32_t step = 255 / (Head.biClrUsed - 1);
    for (uint32_t i = 0; i < Head.biClrUsed; ++i) {
        const auto v = static_cast<uint8_t>(i * step);
        SetPaletteBytes(i, v, v, v);
    }
    ClearNearestCache();
}

bool PxImage::IsGrayRamp() const {
    const RGBQUAD* palette = GetPalette();
    if (palette == nullptr) return false;
    // Entry i must be exactly grey level i. A palette with no used colours passes.
    for (uint32_t i = 0; i < Head.biClrUsed; ++i)
        if (palette[i].rgbRed != i || palette[i].rgbGreen != i || palette[i].rgbBlue != i) return false;
    return true;
}

bool PxImage::PaletteHasAlpha() const {
    const RGBQUAD* palette = GetPalette();
    if (palette == nullptr) return false;
    // Only the biClrUsed entries are checked for a non-zero fourth byte.
    return std::any_of(palette, palette + Head.biClrUsed,
                       [](const RGBQUAD& e) { return e.rgbReserved != 0; });
}

void PxImage::SwapIndices(uint8_t i, uint8_t j) {
    RGBQUAD* palette = GetPalette();
    // The pixels are remapped after the swap so the image looks unchanged.
    if (palette == nullptr || i >= GetPaletteSize() || j >= GetPaletteSize() || i == j) return;
    std::swap(palette[i], palette[j]);
    ClearNearestCache();
    for (int32_t y = 0; y < GetHeight(); ++y)
        for (int32_t x = 0; x < GetWidth(); ++x) {
            // The old index is read once, so a pixel changed from i to j is not changed back by
            // the second test.
            const uint8_t v = GetPixelIndexUnchecked(x, y);
            if (v == i) SetPixelIndexUnchecked(x, y, j);
            if (v == j) SetPixelIndexUnchecked(x, y, i);
        }
}

void PxImage::SetImportantColors(uint32_t n) {
    // A count of 0 or over 256 means all colours and is stored as 0. At 1 and 4 bpp the count is
    // capped at the palette size.
    if (n == 0 || n > 256)
        n = 0;
    else if (GetBpp() == 1)
        n = std::min(n, 2u);
    else if (GetBpp() == 4)
        n = std::min(n, 16u);
    Head.biClrImportant = n;
    ClearNearestCache();  // the search range changed, so may the answer
    WriteDibHeader();
}

void PxImage::SetStandardPalette() {
    // A 24-bit image is left as it is.
    switch (GetBpp()) {
        case 1:
            SetPaletteEntry(0, 0, 0, 0);
            SetPaletteEntry(1, 255, 255, 255);
            break;
        case 4:
            SetPaletteQuads(kStandard16.data(), 16);
            break;
        case 8:
            SetPaletteQuads(kStandard256.data(), 256);
            break;
        default:
            break;
    }
}

uint8_t PxImage::FindNearestIndex(RGBQUAD color) {
    const RGBQUAD* palette = GetPalette();
    if (palette == nullptr) return 0;
    PxNearestCache& cache = Book.NearestCache;
    // The cache holds the last colour searched and its answer, and palette setters clear it.
    if (cache.Valid && cache.Color == color) return cache.Index;
    // A count of important colours read from a file may exceed the palette: never search past it.
    uint32_t n = Head.biClrUsed;
    if (Head.biClrImportant != 0) n = std::min(n, Head.biClrImportant);
    // The start value exceeds the largest possible distance, 3 * 255 * 255 = 195075, so entry 0 is
    // always taken first. Later ties keep the lower index, and an exact match ends the search.
    int32_t best = 200000;
    uint8_t bestIndex = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t db = palette[i].rgbBlue - color.rgbBlue;
        const int32_t dg = palette[i].rgbGreen - color.rgbGreen;
        const int32_t dr = palette[i].rgbRed - color.rgbRed;
        const int32_t distance = db * db + dg * dg + dr * dr;
        if (distance == 0) {
            bestIndex = static_cast<uint8_t>(i);
            break;
        }
        if (distance < best) {
            best = distance;
            bestIndex = static_cast<uint8_t>(i);
        }
    }
    cache.Color = color;
    cache.Index = bestIndex;
    cache.Valid = true;
    return bestIndex;
}

// ---- alpha plane ----

bool PxImage::CreateAlpha() {
    // An existing plane is kept as it is. A new plane is filled with 255 at every pixel.
    if (!AlphaPlane) {
        PxBytes plane = PxAllocZeroed(PlaneSize());
        if (!plane) return false;
        std::memset(plane.get(), 255, PlaneSize());
        AlphaPlane.Adopt(std::move(plane));
    }
    return true;
}

void PxImage::DeleteAlpha() { AlphaPlane.Reset(); }

void PxImage::InvertAlpha() {
    if (!AlphaPlane) return;
    uint8_t* a = AlphaPlane.get();
    for (size_t i = 0, n = PlaneSize(); i < n; ++i) a[i] = static_cast<uint8_t>(255 - a[i]);
}

// The sizes must match. An existing plane is reused and overwritten, and AlphaMax follows the
// source.
bool PxImage::CopyAlphaFrom(const PxImage& source) {
    if (!source.AlphaPlane || source.GetWidth() != GetWidth() || source.GetHeight() != GetHeight())
        return false;
    if (!CreateAlpha()) return false;
    std::memcpy(AlphaPlane.get(), source.AlphaPlane.get(), PlaneSize());
    Props.AlphaMax = source.Props.AlphaMax;
    return true;
}

bool PxImage::SetAlphaFromGray(const PxImage& source) {
    // Only an 8-bit source has one byte per pixel; shorter ramps have packed rows.
    if (source.GetBpp() != 8 || !source.IsGrayRamp() || source.GetWidth() != GetWidth() ||
        source.GetHeight() != GetHeight())
        return false;
    if (!CreateAlpha()) return false;
    const auto w = static_cast<size_t>(GetWidth());
    // The source rows are padded to their row bytes while the alpha plane has exactly width bytes
    // per row, so the copy goes row by row. Because the palette is a grey ramp, each index equals
    // its grey level.
    for (int32_t y = 0; y < GetHeight(); ++y)
        std::memcpy(AlphaPlane.get() + static_cast<size_t>(y) * w, source.GetRowPointer(y), w);
    return true;
}

void PxImage::SetAlpha(int32_t x, int32_t y, uint8_t alpha) {
    if (AlphaPlane && IsInside(x, y)) *GetAlphaPointer(x, y) = alpha;
}

uint8_t PxImage::GetAlpha(int32_t x, int32_t y) const {
    return (AlphaPlane && IsInside(x, y)) ? GetAlphaUnchecked(x, y) : 0;
}

uint8_t* PxImage::GetAlphaPointer(int32_t x, int32_t y) const {
    if (!AlphaPlane || !IsInside(x, y)) return nullptr;
    // The alpha plane has no row padding: row y starts at y * width.
    return AlphaPlane.get() + static_cast<size_t>(y) * static_cast<size_t>(GetWidth()) +
           static_cast<size_t>(x);
}

uint8_t PxImage::GetAlphaUnchecked(int32_t x, int32_t y) const {
    return AlphaPlane
        .get()[static_cast<size_t>(y) * static_cast<size_t>(GetWidth()) + static_cast<size_t>(x)];
}

// False is returned with no plane or when the scratch row cannot be allocated.
bool PxImage::FlipAlpha() { return AlphaPlane && FlipRows(AlphaPlane.get(), GetWidth(), GetHeight()); }

bool PxImage::MirrorAlpha() {
    if (!AlphaPlane) return false;
    PxBytes mirrored = MirroredRows(AlphaPlane.get(), GetWidth(), GetHeight());
    if (!mirrored) return false;
    AlphaPlane.Adopt(std::move(mirrored));
    return true;
}

// ---- selection ----

void PxImage::SetEmptySelectionBox() { Book.SelectionBox = PxSelectionBox{GetWidth(), 0, 0, GetHeight()}; }

// Any existing mask and box are dropped first. The new mask is all zeros, so nothing is selected
// until rectangles are added.
bool PxImage::CreateSelection() {
    DeleteSelection();
    PxBytes mask = PxAllocZeroed(PlaneSize());
    if (!mask) return false;
    SelectionMask.Adopt(std::move(mask));
    return true;
}

// The empty box has left = width and right = 0, bottom = height and top = 0, so the first
// rectangle's comparisons replace every side.
bool PxImage::DeleteSelection() {
    SelectionMask.Reset();
    SetEmptySelectionBox();
    return true;
}

bool PxImage::IsSelected(int32_t x, int32_t y) const {
    // Without a mask every pixel counts as selected. The point is not checked.
    if (!SelectionMask) return true;
    return SelectionMask
               .get()[static_cast<size_t>(y) * static_cast<size_t>(GetWidth()) + static_cast<size_t>(x)] != 0;
}

bool PxImage::AddSelectionRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t level) {
    if (!SelectionMask && !CreateSelection()) return false;
    const int32_t w = GetWidth(), h = GetHeight();
    // The corners may come in any order. The box keeps top and right exclusive, and left and
    // bottom inclusive.
    const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    const int64_t bottom = std::min(y1, y2), top = std::max(y1, y2);
    PxSelectionBox& box = Book.SelectionBox;
    // For example, in a 100 x 100 image, adding (10, 20)-(5, 30) to an empty box gives top 31,
    // left 5, right 11 and bottom 20, and fills rows 20..30 from column 5 to 10. A rectangle lying
    // wholly outside writes nothing, although the box can still move to an edge.
    if (top >= box.top) box.top = Clamp64(top + 1, h);
    if (left < box.left) box.left = Clamp64(left, w);
    if (right >= box.right) box.right = Clamp64(right + 1, w);
    if (bottom < box.bottom) box.bottom = Clamp64(bottom, h);
    const int32_t x0 = Clamp64(left, w), xEnd = Clamp64(right + 1, w);
    const int32_t y0 = Clamp64(bottom, h), yEnd = Clamp64(top + 1, h);
    for (int32_t y = y0; y < yEnd; ++y)
        std::memset(SelectionMask.get() + static_cast<size_t>(y) * static_cast<size_t>(w) + x0, level,
                    static_cast<size_t>(std::max(xEnd - x0, 0)));
    return true;
}

bool PxImage::CopySelectionFrom(const PxImage& source) {
    if (!source.SelectionMask || source.GetWidth() != GetWidth() || source.GetHeight() != GetHeight())
        return false;
    // Unlike CreateSelection, an existing mask is reused and then overwritten along with the box.
    if (!SelectionMask) {
        PxBytes mask = PxAllocZeroed(PlaneSize());
        if (!mask) return false;
        SelectionMask.Adopt(std::move(mask));
    }
    std::memcpy(SelectionMask.get(), source.SelectionMask.get(), PlaneSize());
    Book.SelectionBox = source.Book.SelectionBox;
    return true;
}

void PxImage::SetSelectionLevel(int32_t x, int32_t y, uint8_t level) {
    if (SelectionMask && IsInside(x, y))
        SelectionMask
            .get()[static_cast<size_t>(y) * static_cast<size_t>(GetWidth()) + static_cast<size_t>(x)] = level;
}

uint8_t PxImage::GetSelectionLevel(int32_t x, int32_t y) const {
    // Bounds and the mask's existence are not checked: the caller must ensure both.
    return SelectionMask
        .get()[static_cast<size_t>(y) * static_cast<size_t>(GetWidth()) + static_cast<size_t>(x)];
}

bool PxImage::FlipSelection() {
    if (!SelectionMask || !FlipRows(SelectionMask.get(), GetWidth(), GetHeight())) return false;
    PxSelectionBox& box = Book.SelectionBox;
    const int32_t oldTop = box.top;
    // Top is exclusive and bottom inclusive, so with height 100, a box with bottom 20 and top 31
    // becomes bottom 69 and top 80, matching the rows 20..30 that move to 69..79.
    box.top = GetHeight() - box.bottom;
    box.bottom = GetHeight() - oldTop;
    return true;
}

bool PxImage::MirrorSelection() {
    if (!SelectionMask) return false;
    PxBytes mirrored = MirroredRows(SelectionMask.get(), GetWidth(), GetHeight());
    if (!mirrored) return false;
    SelectionMask.Adopt(std::move(mirrored));
    PxSelectionBox& box = Book.SelectionBox;
    const int32_t oldLeft = box.left;
    // With width 100, a box with left 5 and right 11 becomes left 89 and right 95, matching
    // columns 5..10 that move to 89..94.
    box.left = GetWidth() - box.right;
    box.right = GetWidth() - oldLeft;
    return true;
}

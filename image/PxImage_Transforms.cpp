// Geometry and depth transforms of the image object: grey, flip, mirror, quarter turns, negative,
// depth reduction and raising, crop. Each builds its result in a new image and hands it over with
// MoveFrom, so a failure leaves the image as it was.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "image/PxImage.h"
#include "image/PxImage_Walk.h"

using pxwalk::CopyPalette;
using pxwalk::Fail;
using pxwalk::kNoMemory;
using pxwalk::MakeLike;
using pxwalk::MakeWorkImage;

namespace {

constexpr int32_t kBlock = 64;
constexpr const char* kBorrowerCannotTake =
    "PxImage: a borrowing image cannot take a result";  // turns walk 64 x 64 pixel blocks, so reads stay
                                                        // within 64 rows
std::array<uint8_t, 256> PaletteGreyLevels(const PxImage& image) {
    std::array<uint8_t, 256> levels{};
    const RGBQUAD* palette = image.GetPalette();
    for (int32_t i = 0; i < image.GetPaletteSize(); ++i)
        levels[i] = PxImage::Luminance(palette[i].rgbBlue, palette[i].rgbGreen, palette[i].rgbRed);
    return levels;
}

PX_VECTORISE void GreyRow(const uint8_t* source, uint8_t* grey, int32_t width) {
    for (int32_t x = 0; x < width; ++x, source += 3)
        grey[x] = PxImage::Luminance(source[0], source[1], source[2]);
}

void GreyRowsOfTrueColour(const PxImage& source, PxImage& grey) {
    const int32_t width = source.GetWidth();
    pxwalk::ForEachBand(source.GetHeight(), int64_t{width} * 4, 1, [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) GreyRow(source.GetRowPointer(y), grey.GetRowPointer(y), width);
    });
}

void GreyRowsOfPacked(const PxImage& source, PxImage& grey, const std::array<uint8_t, 256>& levels) {
    for (int32_t y = 0; y < source.GetHeight(); ++y) {
        uint8_t* d = grey.GetRowPointer(y);
        for (int32_t x = 0; x < source.GetWidth(); ++x) d[x] = levels[source.GetPixelIndexUnchecked(x, y)];
    }
}

// Reverses a row of whole-byte pixels in place: pixel x and pixel width - 1 - x change places.
PX_VECTORISE void MirrorRow(uint8_t* row, int32_t width, int32_t bytesPerPixel) {
    if (bytesPerPixel == 1) {
        std::reverse(row, row + width);
        return;
    }
    for (uint8_t *a = row, *b = row + (width - 1) * 3; a < b; a += 3, b -= 3) {
        std::swap(a[0], b[0]);
        std::swap(a[1], b[1]);
        std::swap(a[2], b[2]);
    }
}

// A byte with the order of its pixels reversed: its eight bits at 1 bit per pixel, its two halves
// at 4. Plain shifts and masks rather than a lookup table, so the loops below vectorise.
template <int32_t Bpp>
inline uint8_t ReversedPixels(unsigned v) {
    if constexpr (Bpp == 1) {
        v = ((v >> 1) & 0x55u) | ((v & 0x55u) << 1);
        v = ((v >> 2) & 0x33u) | ((v & 0x33u) << 2);
    }
    return uint8_t((v >> 4) | (v << 4));
}

// Reverses the order of the bytes and of the pixels inside each byte in one pass, the front half
// trading places with the back half. The halves never overlap, which lets the compiler work on
// many bytes at a time from both ends.
template <int32_t Bpp>
PX_VECTORISE void ReverseBytesAndPixels(uint8_t* row, size_t count) {
    const size_t half = count / 2;
    uint8_t* __restrict front = row;
    uint8_t* __restrict back = row + (count - half);
    for (size_t i = 0; i < half; ++i) {
        const uint8_t a = front[i], b = back[half - 1 - i];
        front[i] = ReversedPixels<Bpp>(b);
        back[half - 1 - i] = ReversedPixels<Bpp>(a);
    }
    if (count % 2 != 0) row[half] = ReversedPixels<Bpp>(row[half]);
}

// Eight bytes as one number whose most significant byte is the first: the order of a packed row's
// pixels, so that a shift of the number moves whole runs of pixels.
uint64_t SwapToBigEndian(uint64_t bytes) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(bytes);
    return bytes;
}

// Moves a row of bytes towards its start by pad bits (1 to 7), eight bytes at a time; zeros come in
// at the end.
void ShiftBitsToStart(uint8_t* bytes, size_t count, unsigned pad) {
    size_t i = 0;
    for (; i + 8 < count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        word = SwapToBigEndian((SwapToBigEndian(word) << pad) | (bytes[i + 8] >> (8 - pad)));
        std::memcpy(bytes + i, &word, 8);
    }
    for (; i + 1 < count; ++i) bytes[i] = uint8_t((bytes[i] << pad) | (bytes[i + 1] >> (8 - pad)));
    bytes[count - 1] = uint8_t(bytes[count - 1] << pad);
}

// A packed row mirrored a byte at a time, as fast per byte as the byte-per-channel rows: the used
// bytes in reverse order with their pixels reversed, then moved towards the start by the unused
// bits of the last byte, which come back as zeros at the end.
void MirrorPackedRow(uint8_t* row, int32_t width, int32_t bpp) {
    const size_t bits = size_t(width) * size_t(bpp);
    const size_t used = (bits + 7) / 8;
    const unsigned pad = unsigned(used * 8 - bits);
    if (bpp == 1)
        ReverseBytesAndPixels<1>(row, used);
    else
        ReverseBytesAndPixels<4>(row, used);
    if (pad != 0) ShiftBitsToStart(row, used, pad);
}

void MirrorRows(PxImage& image) {
    const int32_t bpp = image.GetBpp();
    const int32_t bytesPerPixel = bpp / 8;
    pxwalk::ForEachBand(image.GetHeight(), image.GetRowBytes(), 1, [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            if (bytesPerPixel == 0)
                MirrorPackedRow(image.GetRowPointer(y), image.GetWidth(), bpp);
            else
                MirrorRow(image.GetRowPointer(y), image.GetWidth(), bytesPerPixel);
        }
    });
}

void MirrorPlane(uint8_t* plane, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = plane + static_cast<size_t>(y) * static_cast<size_t>(width);
        std::reverse(row, row + width);
    }
}

// Where the quarter turn reads: destination pixel (x, y) takes source pixel (y, H - 1 - x) turning
// counter-clockwise and (W - 1 - y, x) turning clockwise.
struct Turn {
    int32_t srcWidth;
    int32_t srcHeight;
    bool counterClockwise;
    int32_t SourceColumn(int32_t y) const { return counterClockwise ? y : srcWidth - 1 - y; }
    int32_t SourceRow(int32_t x) const { return counterClockwise ? srcHeight - 1 - x : x; }
};

// Calls run(y, x0, x1) for destination rows y0..y1 in 64 x 64 blocks, each call a piece of one row.
template <class Run>
void WalkBlocks(int32_t dstWidth, int32_t y0, int32_t y1, Run&& run) {
    for (int32_t by = y0; by < y1; by += kBlock) {
        const int32_t yEnd = std::min(by + kBlock, y1);
        for (int32_t bx = 0; bx < dstWidth; bx += kBlock) {
            const int32_t xEnd = std::min(bx + kBlock, dstWidth);
            for (int32_t y = by; y < yEnd; ++y) run(y, bx, xEnd);
        }
    }
}

// Turns a plane of N-byte pixels (rows srcStride apart) into one of dstStride.
template <size_t N>
void TurnBytes(const Turn& turn, const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride) {
    const ptrdiff_t step =
        turn.counterClockwise ? -static_cast<ptrdiff_t>(srcStride) : static_cast<ptrdiff_t>(srcStride);
    const int32_t dstWidth = turn.srcHeight;
    pxwalk::ForEachBand(turn.srcWidth, int64_t{dstWidth} * N, kBlock, [&](int32_t y0, int32_t y1) {
        WalkBlocks(dstWidth, y0, y1, [&](int32_t y, int32_t x0, int32_t x1) {
            const uint8_t* s = src + static_cast<size_t>(turn.SourceRow(x0)) * srcStride +
                               static_cast<size_t>(turn.SourceColumn(y)) * N;
            uint8_t* d = dst + static_cast<size_t>(y) * dstStride + static_cast<size_t>(x0) * N;
            for (int32_t i = 0; i < x1 - x0; ++i) std::memcpy(d + i * N, s + i * step, N);
        });
    });
}

// The 8 x 8 bits of eight bytes transposed: bit j (from the most significant) of byte i becomes bit i
// of byte j.
uint64_t TransposeBits(uint64_t m) {
    uint64_t t = (m ^ (m >> 7)) & 0x00AA00AA00AA00AAull;
    m ^= t ^ (t << 7);
    t = (m ^ (m >> 14)) & 0x0000CCCC0000CCCCull;
    m ^= t ^ (t << 14);
    t = (m ^ (m >> 28)) & 0x00000000F0F0F0F0ull;
    return m ^ t ^ (t << 28);
}

// count bits (1 to 8) of a 1-bit row from pixel column first on, at the top of a byte.
uint8_t BitsFrom(const uint8_t* row, size_t rowBytes, int32_t first, int32_t count) {
    const auto at = static_cast<size_t>(first) / 8;
    const uint32_t window = uint32_t{row[at]} << 8 | (at + 1 < rowBytes ? row[at + 1] : 0u);
    return static_cast<uint8_t>(((window << (first % 8)) >> 8) & (0xFF00u >> count) & 0xFFu);
}

// A 1-bit picture turned eight rows by eight columns at a time: the eight source rows that give eight
// destination columns are read a byte at a time, the 8 x 8 bits transposed, and each destination
// row gets its byte whole.
void TurnBits(const Turn& turn, const PxImage& source, PxImage& out) {
    const auto srcStride = static_cast<size_t>(source.GetRowBytes());
    const auto dstStride = static_cast<size_t>(out.GetRowBytes());
    const int32_t dstWidth = turn.srcHeight, dstHeight = turn.srcWidth;
    pxwalk::ForEachBand(dstHeight, int64_t{dstWidth} / 8 + 1, 8, [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; y += 8) {
            const int32_t rows = std::min(8, y1 - y);
            // The source columns of destination rows y .. y + rows - 1, in increasing order; turning
            // clockwise the first of them belongs to the last of those rows.
            const int32_t first = turn.counterClockwise ? y : turn.srcWidth - y - rows;
            for (int32_t x = 0; x < dstWidth; x += 8) {
                uint64_t block = 0;
                for (int32_t k = 0; k < 8; ++k) {
                    block <<= 8;
                    if (x + k >= dstWidth) continue;
                    const uint8_t* row =
                        source.GetBits() + static_cast<size_t>(turn.SourceRow(x + k)) * srcStride;
                    block |= BitsFrom(row, srcStride, first, rows);
                }
                block = TransposeBits(block);
                for (int32_t j = 0; j < rows; ++j) {
                    const int32_t row = turn.counterClockwise ? y + j : y + rows - 1 - j;
                    out.GetBits()[static_cast<size_t>(row) * dstStride + static_cast<size_t>(x) / 8] =
                        static_cast<uint8_t>(block >> (56 - 8 * j));
                }
            }
        }
    });
}

// Packed pixels go through the index operations, which touch only the pixel's own bits.
void TurnPacked(const Turn& turn, const PxImage& source, PxImage& out) {
    WalkBlocks(turn.srcHeight, 0, turn.srcWidth, [&](int32_t y, int32_t x0, int32_t x1) {
        const int32_t column = turn.SourceColumn(y);
        for (int32_t x = x0; x < x1; ++x)
            out.SetPixelIndexUnchecked(x, y, source.GetPixelIndexUnchecked(column, turn.SourceRow(x)));
    });
}

void TurnPixels(const Turn& turn, const PxImage& source, PxImage& out) {
    const auto srcStride = static_cast<size_t>(source.GetRowBytes());
    const auto dstStride = static_cast<size_t>(out.GetRowBytes());
    if (source.GetBpp() == 24)
        TurnBytes<3>(turn, source.GetBits(), srcStride, out.GetBits(), dstStride);
    else if (source.GetBpp() == 8)
        TurnBytes<1>(turn, source.GetBits(), srcStride, out.GetBits(), dstStride);
    else if (source.GetBpp() == 1)
        TurnBits(turn, source, out);
    else
        TurnPacked(turn, source, out);
}

PxSelectionBox TurnBox(const Turn& turn, const PxSelectionBox& b) {
    if (turn.counterClockwise)
        return PxSelectionBox{turn.srcHeight - b.top, b.right, turn.srcHeight - b.bottom, b.left};
    return PxSelectionBox{b.bottom, turn.srcWidth - b.left, b.top, turn.srcWidth - b.right};
}

// Colours of one row as blue, green, red, fourth byte.
void ReadRowColours(const PxImage& image, int32_t y, std::vector<RGBQUAD>& row) {
    const int32_t width = image.GetWidth();
    if (image.GetBpp() == 24) {
        const uint8_t* s = image.GetRowPointer(y);
        for (int32_t x = 0; x < width; ++x, s += 3) row[x] = RGBQUAD{s[0], s[1], s[2], 0};
        return;
    }
    const RGBQUAD* palette = image.GetPalette();
    for (int32_t x = 0; x < width; ++x) row[x] = palette[image.GetPixelIndexUnchecked(x, y)];
}

// Remembers the nearest palette index of every colour met, so that a photo's millions of pixels do
// not each search the palette. The answer is FindNearestIndex's own, only cached per colour.
class NearestMemo {
  public:
    explicit NearestMemo(PxImage& image) : Image(image), Slots(kSlots) {}
    uint8_t Find(RGBQUAD c) {
        const uint32_t key =
            (uint32_t{c.rgbBlue} | uint32_t{c.rgbGreen} << 8 | uint32_t{c.rgbRed} << 16) | kUsed;
        Slot& slot = Slots[(key * 2654435761u) >> (32 - kBits)];
        if (slot.key != key) {
            slot.key = key;
            slot.index = Image.FindNearestIndex(RGBQUAD{c.rgbBlue, c.rgbGreen, c.rgbRed, 0});
        }
        return slot.index;
    }

  private:
    static constexpr uint32_t kBits = 16;
    static constexpr size_t kSlots = size_t{1} << kBits;
    static constexpr uint32_t kUsed = 1u << 24;
    struct Slot {
        uint32_t key = 0;
        uint8_t index = 0;
    };
    PxImage& Image;
    std::vector<Slot> Slots;
};

uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Adds (error x weight) / 16, rounded toward zero, to each colour channel of a pixel not yet visited.
void Spread(RGBQUAD& pixel, const std::array<int32_t, 3>& error, int32_t weight) {
    pixel.rgbBlue = ClampByte(pixel.rgbBlue + error[0] * weight / 16);
    pixel.rgbGreen = ClampByte(pixel.rgbGreen + error[1] * weight / 16);
    pixel.rgbRed = ClampByte(pixel.rgbRed + error[2] * weight / 16);
}

void DiffuseError(RGBQUAD wanted, RGBQUAD got, int32_t x, std::vector<RGBQUAD>& row,
                  std::vector<RGBQUAD>* next) {
    const std::array<int32_t, 3> error = {wanted.rgbBlue - got.rgbBlue, wanted.rgbGreen - got.rgbGreen,
                                          wanted.rgbRed - got.rgbRed};
    const auto width = static_cast<int32_t>(row.size());
    if (x + 1 < width) Spread(row[x + 1], error, 7);
    if (next == nullptr) return;
    if (x > 0) Spread((*next)[x - 1], error, 2);
    Spread((*next)[x], error, 4);
    if (x + 1 < width) Spread((*next)[x + 1], error, 1);
}

}  // namespace

bool pxwalk::MakeTrueColourCopy(const PxImage& source, PxImage& out) {
    if (!MakeWorkImage(source, out, 24)) return false;
    if (source.HasTransparentIndex()) out.SetTransparentColor(source.GetTransparentColor());
    // A palette carrying alpha becomes an alpha plane, unless the image already has one.
    const bool alphaFromPalette = source.PaletteHasAlpha() && !source.HasAlpha();
    if (alphaFromPalette && !out.CreateAlpha()) return Fail(out, kNoMemory);
    const RGBQUAD* colours = source.GetPalette();
    for (int32_t y = 0; y < source.GetHeight(); ++y) {
        uint8_t* d = out.GetRowPointer(y);
        for (int32_t x = 0; x < source.GetWidth(); ++x, d += 3) {
            const RGBQUAD c = colours[source.GetPixelIndexUnchecked(x, y)];
            d[0] = c.rgbBlue;
            d[1] = c.rgbGreen;
            d[2] = c.rgbRed;
            if (alphaFromPalette) out.SetAlpha(x, y, c.rgbReserved);
        }
    }
    return true;
}

bool PxImage::TakeResult(PxImage& result, PxImage* destination) {
    PxImage& target = destination != nullptr ? *destination : *this;
    if (!target.MoveFrom(result, false))
        return Fail(*this, "PxImage: a borrowing image cannot take a result");
    return true;
}

bool PxImage::ConvertToGray() {
    if (!Dib) return false;
    if (GetBpp() == 8 && HasPalette()) {
        const std::array<uint8_t, 256> levels = PaletteGreyLevels(*this);
        for (int32_t y = 0; y < GetHeight(); ++y) {
            uint8_t* row = GetRowPointer(y);
            for (int32_t x = 0; x < GetWidth(); ++x) row[x] = levels[row[x]];
        }
        if (HasTransparentIndex())
            Props.TransparentIndex = levels[static_cast<uint8_t>(Props.TransparentIndex)];
        SetGrayRamp();
        return true;
    }
    PxImage grey;
    if (!MakeWorkImage(*this, grey, 8)) return Fail(*this, grey.GetLastErrorText());
    grey.SetGrayRamp();
    if (GetBpp() == 24) {
        GreyRowsOfTrueColour(*this, grey);
    } else {
        const std::array<uint8_t, 256> levels = PaletteGreyLevels(*this);
        GreyRowsOfPacked(*this, grey, levels);
        if (HasTransparentIndex() && Props.TransparentIndex < GetPaletteSize())
            grey.Props.TransparentIndex = levels[static_cast<uint8_t>(Props.TransparentIndex)];
    }
    return TakeResult(grey, nullptr);
}

bool PxImage::FlipTopBottom(bool flipSelection, bool flipAlpha) {
    if (!Dib) return false;
    const size_t rowBytes = Book.RowBytes;
    PxBytes buffer = PxAllocZeroed(rowBytes);
    if (!buffer) return false;
    for (int32_t y = 0, other = GetHeight() - 1; y < other; ++y, --other) {
        uint8_t* a = GetRowPointer(y);
        uint8_t* b = GetRowPointer(other);
        std::memcpy(buffer.get(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, buffer.get(), rowBytes);
    }
    if (flipSelection) FlipSelection();
    if (flipAlpha) FlipAlpha();
    return true;
}

bool PxImage::MirrorLeftRight(bool mirrorSelection, bool mirrorAlpha) {
    if (!Dib) return false;
    // Mirrored in place, which cannot fail half-way; but like every transform that hands over a new
    // image, it leaves a borrowed image (and so its lender) alone.
    if (IsBorrowing()) return Fail(*this, kBorrowerCannotTake);
    MirrorRows(*this);
    if (mirrorSelection && SelectionMask) {
        MirrorPlane(SelectionMask.get(), GetWidth(), GetHeight());
        PxSelectionBox& box = Book.SelectionBox;
        box = PxSelectionBox{GetWidth() - box.right, box.top, GetWidth() - box.left, box.bottom};
    }
    if (mirrorAlpha && AlphaPlane) MirrorPlane(AlphaPlane.get(), GetWidth(), GetHeight());
    return true;
}

bool PxImage::RotateLeft(PxImage* destination) { return QuarterTurn(destination, true); }

bool PxImage::RotateRight(PxImage* destination) { return QuarterTurn(destination, false); }

bool PxImage::QuarterTurn(PxImage* destination, bool counterClockwise) {
    if (!Dib) return false;
    const Turn turn{GetWidth(), GetHeight(), counterClockwise};
    PxImage turned;
    if (!MakeLike(*this, turned, turn.srcHeight, turn.srcWidth, GetBpp()))
        return Fail(*this, turned.GetLastErrorText());
    CopyPalette(*this, turned);
    TurnPixels(turn, *this, turned);
    if (AlphaPlane) {
        if (!turned.CreateAlpha()) return Fail(*this, kNoMemory);
        TurnBytes<1>(turn, AlphaPlane.get(), static_cast<size_t>(turn.srcWidth), turned.AlphaPlane.get(),
                     static_cast<size_t>(turn.srcHeight));
    }
    if (SelectionMask) {
        if (!turned.CreateSelection()) return Fail(*this, kNoMemory);
        TurnBytes<1>(turn, SelectionMask.get(), static_cast<size_t>(turn.srcWidth),
                     turned.SelectionMask.get(), static_cast<size_t>(turn.srcHeight));
        turned.Book.SelectionBox = TurnBox(turn, Book.SelectionBox);
    }
    if (!TakeResult(turned, destination)) return false;
    Props.Progress = (turn.srcHeight - 1) * 100 / turn.srcHeight;
    return true;
}

bool PxImage::InvertColors() {
    if (!Dib) return false;
    const pxwalk::Region region = pxwalk::RegionOf(*this);
    if (GetBpp() == 24) {
        if (!SelectionMask) {
            uint8_t* p = Book.Pixels;
            for (size_t i = 0; i < Head.biSizeImage; ++i) p[i] = static_cast<uint8_t>(~p[i]);
        }
        for (int32_t y = region.bottom; SelectionMask && y < region.top; ++y)
            for (int32_t x = region.left; x < region.right; ++x)
                if (IsSelected(x, y)) {
                    uint8_t* p = GetPixelPointer24(x, y);
                    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(~p[c]);
                }
        RGBQUAD& t = Props.TransparentColor;
        t = RGBQUAD{static_cast<uint8_t>(~t.rgbBlue), static_cast<uint8_t>(~t.rgbGreen),
                    static_cast<uint8_t>(~t.rgbRed), t.rgbReserved};
        return true;
    }
    if (!IsGrayRamp()) {
        const RGBQUAD* palette = GetPalette();
        for (int32_t i = 0; i < GetPaletteSize(); ++i) {
            const RGBQUAD c = palette[i];
            SetPaletteEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(~c.rgbRed),
                            static_cast<uint8_t>(~c.rgbGreen), static_cast<uint8_t>(~c.rgbBlue),
                            c.rgbReserved);
        }
        return true;
    }
    // Grey ramp: index i becomes 255 - i, kept to the index's own bits at 1 and 4 bpp.
    for (int32_t y = region.bottom; y < region.top; ++y)
        for (int32_t x = region.left; x < region.right; ++x)
            if (IsSelected(x, y))
                SetPixelIndexUnchecked(x, y, static_cast<uint8_t>(255 - GetPixelIndexUnchecked(x, y)));
    return true;
}

bool PxImage::DecreaseBpp(uint32_t bpp, bool errorDiffusion, const RGBQUAD* palette, uint32_t colors) {
    if (!Dib) return false;
    if (bpp > static_cast<uint32_t>(GetBpp()))
        return Fail(*this, "DecreaseBpp: target BPP greater than source BPP");
    // A palette has 2, 16 or 256 entries: any other target, or more colours, would write past it.
    if (bpp != 1 && bpp != 4 && bpp != 8) return Fail(*this, "DecreaseBpp: target BPP must be 1, 4 or 8");
    const uint32_t entries = 1u << bpp;
    colors = std::min(colors, entries);
    const uint32_t important = GetImportantColors();
    if (bpp == static_cast<uint32_t>(GetBpp()) && (colors == 0 || (important != 0 && important < colors)))
        return true;

    PxImage reduced;
    if (!MakeWorkImage(*this, reduced, static_cast<int32_t>(bpp)))
        return Fail(*this, reduced.GetLastErrorText());
    if (colors != 0) reduced.SetImportantColors(colors);
    if (palette != nullptr)
        reduced.SetPaletteQuads(palette, colors != 0 ? colors : entries);
    else
        reduced.SetStandardPalette();

    // The error is spread over working copies of this row and the next, never into this image's
    // pixels: a borrowed image's lender must not see them change.
    const auto width = static_cast<size_t>(GetWidth());
    std::vector<RGBQUAD> row(width), next(width);
    NearestMemo nearest(reduced);
    const RGBQUAD* target = reduced.GetPalette();
    for (int32_t y = 0; y < GetHeight(); ++y) {
        if (StopRequested()) return false;
        Props.Progress = y * 100 / GetHeight();
        const bool hasNext = errorDiffusion && y + 1 < GetHeight();
        if (!errorDiffusion || y == 0) ReadRowColours(*this, y, row);
        if (hasNext) ReadRowColours(*this, y + 1, next);
        for (int32_t x = 0; x < GetWidth(); ++x) {
            const uint8_t index = nearest.Find(row[x]);
            reduced.SetPixelIndexUnchecked(x, y, index);
            if (errorDiffusion) DiffuseError(row[x], target[index], x, row, hasNext ? &next : nullptr);
        }
        if (hasNext) std::swap(row, next);
    }
    reduced.Props.Progress = Props.Progress;
    if (HasPalette() && HasTransparentIndex() && Props.TransparentIndex < GetPaletteSize())
        reduced.Props.TransparentIndex = reduced.FindNearestIndex(GetPalette()[Props.TransparentIndex]);
    return TakeResult(reduced, nullptr);
}

bool PxImage::RaiseBpp(uint32_t bpp) {
    if (!Dib) return false;
    const auto depth = static_cast<uint32_t>(GetBpp());
    if (bpp == 24 && depth == 24) return true;
    if (bpp != 24 && bpp != 4 && bpp != 8) return false;
    if (bpp != 24 && depth >= bpp) return depth == bpp;

    PxImage raised;
    if (bpp == 24) {
        if (!pxwalk::MakeTrueColourCopy(*this, raised)) return Fail(*this, raised.GetLastErrorText());
        return TakeResult(raised, nullptr);
    }
    if (!MakeWorkImage(*this, raised, static_cast<int32_t>(bpp)))
        return Fail(*this, raised.GetLastErrorText());
    raised.SetPaletteQuads(GetPalette(), static_cast<uint32_t>(GetPaletteSize()));
    raised.SetImportantColors(GetImportantColors());
    for (int32_t y = 0; y < GetHeight(); ++y) {
        if (StopRequested()) return false;
        for (int32_t x = 0; x < GetWidth(); ++x)
            raised.SetPixelIndexUnchecked(x, y, GetPixelIndexUnchecked(x, y));
    }
    return TakeResult(raised, nullptr);
}

bool PxImage::CropRect(int32_t left, int32_t top, int32_t right, int32_t bottom, PxImage* destination) {
    if (!Dib) return false;
    left = std::clamp(left, 0, GetWidth());
    right = std::clamp(right, 0, GetWidth());
    top = std::clamp(top, 0, GetHeight());
    bottom = std::clamp(bottom, 0, GetHeight());
    if (left == right || top == bottom) return false;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);

    const int32_t width = right - left, height = bottom - top;
    PxImage piece;
    if (!MakeLike(*this, piece, width, height, GetBpp())) return Fail(*this, piece.GetLastErrorText());
    CopyPalette(*this, piece);
    const int32_t firstRow = GetHeight() - bottom;  // rows counted from the top become bottom-up rows
    const int32_t bytesPerPixel = GetBpp() / 8;
    for (int32_t y = 0; y < height; ++y) {
        Props.Progress = y * 100 / height;
        if (bytesPerPixel != 0) {
            std::memcpy(piece.GetRowPointer(y),
                        GetRowPointer(firstRow + y) + static_cast<size_t>(left) * bytesPerPixel,
                        static_cast<size_t>(width) * bytesPerPixel);
        } else {
            for (int32_t x = 0; x < width; ++x)
                piece.SetPixelIndexUnchecked(x, y, GetPixelIndexUnchecked(left + x, firstRow + y));
        }
    }
    if (AlphaPlane) {
        if (!piece.CreateAlpha()) return Fail(*this, kNoMemory);
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(piece.GetAlphaPointer(0, y), GetAlphaPointer(left, firstRow + y),
                        static_cast<size_t>(width));
    }
    const int32_t progress = Props.Progress;
    if (!TakeResult(piece, destination)) return false;
    Props.Progress = progress;
    return true;
}

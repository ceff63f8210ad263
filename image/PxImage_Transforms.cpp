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

// Turns of whole-byte pixels walk 64 x 64 pixel blocks, so that reads stay within 64 rows.
constexpr int32_t kBlock = 64;
constexpr int32_t kTurnTile = 512;
constexpr const char* kBorrowerCannotTake = "PxImage: a borrowing image cannot take a result";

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

// Where a quarter turn reads and writes: the turned part's pixel (x, y) lands on (column + x, row + y)
// of the destination and takes source pixel (y, H - 1 - x) turning counter-clockwise and
// (W - 1 - y, x) turning clockwise, W and H being the width and height of the part turned.
struct Turn {
    int32_t srcWidth;
    int32_t srcHeight;
    bool counterClockwise;
    int32_t column = 0;
    int32_t row = 0;
    int32_t SourceColumn(int32_t y) const { return counterClockwise ? y : srcWidth - 1 - y; }
    int32_t SourceRow(int32_t x) const { return counterClockwise ? srcHeight - 1 - x : x; }
    // The destination row (of the whole destination) of source column sc.
    int32_t DestinationRow(int32_t sc) const { return row + (counterClockwise ? sc : srcWidth - 1 - sc); }
};

// Calls run(y, x0, x1) for the turned part's rows y0..y1 in 64 x 64 blocks, each call a piece of one row.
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
    dst += static_cast<size_t>(turn.row) * dstStride + static_cast<size_t>(turn.column) * N;
    pxwalk::ForEachBand(turn.srcWidth, int64_t{dstWidth} * N, kBlock, [&](int32_t y0, int32_t y1) {
        WalkBlocks(dstWidth, y0, y1, [&](int32_t y, int32_t x0, int32_t x1) {
            const uint8_t* s = src + static_cast<size_t>(turn.SourceRow(x0)) * srcStride +
                               static_cast<size_t>(turn.SourceColumn(y)) * N;
            uint8_t* d = dst + static_cast<size_t>(y) * dstStride + static_cast<size_t>(x0) * N;
            for (int32_t i = 0; i < x1 - x0; ++i) std::memcpy(d + i * N, s + i * step, N);
        });
    });
}

// Eight bytes as one number, the first in the least (or most) significant place, and back.
template <std::endian Order>
uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native != Order) v = __builtin_bswap64(v);
    return v;
}

template <std::endian Order>
void Store64(uint8_t* p, uint64_t v) {
    if constexpr (std::endian::native != Order) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

// Rows k and k + J of every 2J rows of a square exchange corners: the fields of Shift bits in the
// lower half of each 2 x Shift bits of row k with the upper ones of row k + J. Done for J and Shift
// halving together, it transposes a square whose rows are N numbers of 64 bits (the first field in
// the highest place): 64 x 64 bits, or 8 x 8 bytes.
template <size_t N, size_t J, unsigned Shift>
inline void SwapCorners(std::array<uint64_t, N>& a) {
    constexpr uint64_t kMask = [] {
        uint64_t m = 0;
        for (unsigned bit = 0; bit < 64; ++bit)
            if (bit % (2 * Shift) < Shift) m |= uint64_t{1} << bit;
        return m;
    }();
#pragma GCC unroll 64
    for (size_t k = 0; k < N; ++k) {
        if ((k & J) != 0) continue;
        const uint64_t t = (a[k] ^ (a[k | J] >> Shift)) & kMask;
        a[k] ^= t;
        a[k | J] ^= t << Shift;
    }
}

// Eight rows of eight bytes transposed, byte i of row k becoming byte k of row i, with the first
// byte of a row in the lowest place of its number: the rows are taken in reverse, so that the first
// is in the highest place of the square.
inline void TransposeBytes(std::array<uint64_t, 8>& reversedRows) {
    SwapCorners<8, 4, 32>(reversedRows);
    SwapCorners<8, 2, 16>(reversedRows);
    SwapCorners<8, 1, 8>(reversedRows);
}

// A plane of one byte a pixel turned eight rows by eight columns at a time: eight source rows give
// eight bytes each, the square is transposed, and eight destination rows get eight bytes each, in
// 64 x 64 blocks. Pixel by pixel, each byte written would cost a byte read from another row.
void TurnBytePlane(const Turn& turn, const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride) {
    dst += static_cast<size_t>(turn.row) * dstStride + static_cast<size_t>(turn.column);
    const int32_t dstWidth = turn.srcHeight;
    const auto pixel = [&](int32_t y, int32_t x) {
        dst[static_cast<size_t>(y) * dstStride + static_cast<size_t>(x)] =
            src[static_cast<size_t>(turn.SourceRow(x)) * srcStride +
                static_cast<size_t>(turn.SourceColumn(y))];
    };
    const auto square = [&](int32_t y, int32_t x) {
        // Source columns first .. first + 7 are destination rows y .. y + 7, in reverse turning clockwise.
        const int32_t first = turn.counterClockwise ? y : turn.srcWidth - 8 - y;
        std::array<uint64_t, 8> rows{};
#pragma GCC unroll 8
        for (int32_t k = 0; k < 8; ++k)
            rows[7 - k] = Load64<std::endian::little>(
                src + static_cast<size_t>(turn.SourceRow(x + k)) * srcStride + static_cast<size_t>(first));
        TransposeBytes(rows);
        // Destination row y + i (y + 7 - i turning clockwise) takes the bytes of source column first + i.
        uint8_t* d = dst + static_cast<size_t>(turn.counterClockwise ? y : y + 7) * dstStride + x;
        const ptrdiff_t step =
            turn.counterClockwise ? static_cast<ptrdiff_t>(dstStride) : -static_cast<ptrdiff_t>(dstStride);
#pragma GCC unroll 8
        for (int32_t i = 0; i < 8; ++i, d += step) Store64<std::endian::little>(d, rows[7 - i]);
    };
    const auto block = [&](int32_t by, int32_t yEnd, int32_t bx, int32_t xEnd) {
        // The next block's rows, on both sides, are fetched while this one is turned.
        for (int32_t k = 0; k < kBlock && xEnd + k < dstWidth; ++k) {
            __builtin_prefetch(src + static_cast<size_t>(turn.SourceRow(xEnd + k)) * srcStride +
                               static_cast<size_t>(turn.SourceColumn(turn.counterClockwise ? by : yEnd - 1)));
            __builtin_prefetch(
                dst + static_cast<size_t>(by + k % (yEnd - by)) * dstStride + static_cast<size_t>(xEnd), 1);
        }
        for (int32_t y = by; y < yEnd; y += 8)
            for (int32_t x = bx; x < xEnd; x += 8) {
                if (y + 8 <= yEnd && x + 8 <= xEnd) {
                    square(y, x);
                    continue;
                }
                for (int32_t yy = y; yy < std::min(y + 8, yEnd); ++yy)
                    for (int32_t xx = x; xx < std::min(x + 8, xEnd); ++xx) pixel(yy, xx);
            }
    };
    // Blocks of 64 x 64 in tiles of 512 x 512: a tile's rows, a page apart on both sides, stay within
    // what the processor keeps of the pages' addresses, which a walk of single blocks would not.
    pxwalk::ForEachBand(turn.srcWidth, dstWidth, kBlock, [&](int32_t y0, int32_t y1) {
        for (int32_t ty = y0; ty < y1; ty += kTurnTile)
            for (int32_t tx = 0; tx < dstWidth; tx += kTurnTile) {
                const int32_t tyEnd = std::min(ty + kTurnTile, y1),
                              txEnd = std::min(tx + kTurnTile, dstWidth);
                for (int32_t by = ty; by < tyEnd; by += kBlock)
                    for (int32_t bx = tx; bx < txEnd; bx += kBlock)
                        block(by, std::min(by + kBlock, tyEnd), bx, std::min(bx + kBlock, txEnd));
            }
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

// 64 rows of 64 bits (the first pixel in the most significant bit) transposed: bit j of row i becomes
// bit i of row j.
inline void TransposeBits64(std::array<uint64_t, 64>& a) {
    SwapCorners<64, 32, 32>(a);
    SwapCorners<64, 16, 16>(a);
    SwapCorners<64, 8, 8>(a);
    SwapCorners<64, 4, 4>(a);
    SwapCorners<64, 2, 2>(a);
    SwapCorners<64, 1, 1>(a);
}

// The same for the two nibbles of two bytes (the first byte in the high half).
uint64_t TransposeNibbles(uint64_t m) { return (m & 0xF00Fu) | (m & 0x00F0u) << 4 | (m & 0x0F00u) >> 4; }

// Turned packed pixels go in tiles of this many source bytes by destination bytes.
constexpr int32_t kPackedTile = 64;

// The kPerByte bytes of a square of packed pixels, each from its own source row (the first in the
// most significant place).
template <int32_t Bpp>
inline uint64_t GatherSquare(const std::array<const uint8_t*, 8 / Bpp>& rows, int32_t g) {
    uint64_t square = 0;
#pragma GCC unroll 8
    for (int32_t k = 0; k < 8 / Bpp; ++k) square = square << 8 | rows[k][g];
    return Bpp == 1 ? TransposeBits(square) : TransposeNibbles(square);
}

// The first count bytes of a transposed square into destination rows step bytes apart; only the bits
// of mask are written.
template <int32_t Bpp>
inline void PutSquare(uint8_t* d, ptrdiff_t step, uint64_t square, unsigned mask, int32_t count) {
    constexpr int32_t kPerByte = 8 / Bpp;
    for (int32_t j = 0; j < count; ++j, d += step) {
        const auto b = static_cast<uint8_t>(square >> (8 * (kPerByte - 1 - j)));
        *d = static_cast<uint8_t>((*d & ~mask) | (b & mask));
    }
}

// The same for a whole square into whole bytes.
template <int32_t Bpp>
inline void PutWholeSquare(uint8_t* d, ptrdiff_t step, uint64_t square) {
    constexpr int32_t kPerByte = 8 / Bpp;
#pragma GCC unroll 8
    for (int32_t j = 0; j < kPerByte; ++j)
        d[j * step] = static_cast<uint8_t>(square >> (8 * (kPerByte - 1 - j)));
}

// A picture of packed pixels (1 or 4 bits) turned a byte square at a time: the source rows of the
// pixels of one destination byte give one byte each, the square of pixels is transposed, and each
// of the destination rows it covers gets its byte whole. The squares go in tiles of 64 by 64 bytes,
// so that the source and destination rows a tile touches stay in the cache: walked along whole rows
// instead, nearly every byte read would come from another cache line. Destination bytes the part
// covers only in part keep their other pixels.
template <int32_t Bpp>
void TurnPackedPixels(const Turn& turn, const uint8_t* src, size_t srcStride, uint8_t* dst,
                      size_t dstStride) {
    constexpr int32_t kPerByte = 8 / Bpp;
    const int32_t firstByte = turn.column / kPerByte;
    const int32_t endByte = (turn.column + turn.srcHeight + kPerByte - 1) / kPerByte;
    const int32_t sourceBytes = (turn.srcWidth + kPerByte - 1) / kPerByte;
    const int32_t wholeBytes = turn.srcWidth / kPerByte;  // source bytes of pixels inside the part only
    const ptrdiff_t step =
        turn.counterClockwise ? static_cast<ptrdiff_t>(dstStride) : -static_cast<ptrdiff_t>(dstStride);
    const auto turnTile = [&](int32_t g0, int32_t g1, int32_t X0, int32_t X1) {
        for (int32_t X = X0; X < X1; ++X) {
            // The source rows of the destination byte's pixels; outside the part, row 0 read in vain.
            std::array<const uint8_t*, kPerByte> rows{};
            unsigned mask = 0;
            for (int32_t k = 0; k < kPerByte; ++k) {
                const int32_t x = X * kPerByte + k - turn.column;
                const bool inside = x >= 0 && x < turn.srcHeight;
                rows[k] = src + (inside ? static_cast<size_t>(turn.SourceRow(x)) * srcStride : 0);
                if (inside) mask |= ((1u << Bpp) - 1) << (8 - Bpp * (k + 1));
            }
            // The next byte's source rows are fetched while this one's are turned: they lie a page
            // apart, where the processor would not guess them.
            for (int32_t k = 0; k < kPerByte && X + 1 < X1; ++k) {
                const int32_t x = std::clamp((X + 1) * kPerByte + k - turn.column, 0, turn.srcHeight - 1);
                __builtin_prefetch(src + static_cast<size_t>(turn.SourceRow(x)) * srcStride + g0);
            }
            uint8_t* d = dst + static_cast<size_t>(turn.DestinationRow(g0 * kPerByte)) * dstStride +
                         static_cast<size_t>(X);
            const int32_t whole = std::clamp(wholeBytes, g0, g1);
            int32_t g = g0;
            if (mask == 0xFF)
                for (; g < whole; ++g, d += kPerByte * step)
                    PutWholeSquare<Bpp>(d, step, GatherSquare<Bpp>(rows, g));
            for (; g < g1; ++g, d += kPerByte * step)
                PutSquare<Bpp>(d, step, GatherSquare<Bpp>(rows, g), mask,
                               std::min(kPerByte, turn.srcWidth - g * kPerByte));
        }
    };
    // Source bytes g0 .. g1 - 1 by destination bytes X0 .. X1 - 1 in tiles, each worker writing the
    // destination rows of its own source byte columns.
    const auto turnPart = [&](int32_t g0, int32_t g1, int32_t X0, int32_t X1, const auto& turnPiece) {
        if (g0 >= g1 || X0 >= X1) return;
        pxwalk::ForEachBand(g1 - g0, int64_t{X1 - X0} * kPerByte, kPackedTile, [&](int32_t b0, int32_t b1) {
            for (int32_t g = g0 + b0; g < g0 + b1; g += kPackedTile)
                for (int32_t X = X0; X < X1; X += kPackedTile)
                    turnPiece(g, std::min(g + kPackedTile, g0 + b1), X, std::min(X + kPackedTile, X1));
        });
    };
    if constexpr (Bpp == 1) {
        // Where whole blocks of 64 x 64 pixels fit, eight bytes of each of 64 rows go at once.
        const int32_t blockBytes = wholeBytes / 8 * 8;
        const int32_t firstWhole = (turn.column + 7) / 8;
        const int32_t endBlocks =
            firstWhole + std::max(0, (turn.column + turn.srcHeight) / 8 - firstWhole) / 8 * 8;
        if (blockBytes > 0 && endBlocks > firstWhole) {
            const auto turnBlocks = [&](int32_t g0, int32_t g1, int32_t X0, int32_t X1) {
                std::array<const uint8_t*, 64> rows{};
                std::array<uint64_t, 64> block{};
                for (int32_t X = X0; X < X1; X += 8) {
                    for (int32_t k = 0; k < 64; ++k)
                        rows[k] =
                            src + static_cast<size_t>(turn.SourceRow(X * 8 + k - turn.column)) * srcStride;
                    // The next block's rows are fetched meanwhile: they lie a page apart, where the
                    // processor would not guess them.
                    for (int32_t k = 0; k < 64 && X + 8 < X1; ++k)
                        __builtin_prefetch(src +
                                           static_cast<size_t>(turn.SourceRow(X * 8 + 64 + k - turn.column)) *
                                               srcStride +
                                           g0);
                    for (int32_t g = g0; g < g1; g += 8) {
                        for (int32_t k = 0; k < 64; ++k) block[k] = Load64<std::endian::big>(rows[k] + g);
                        TransposeBits64(block);
                        for (int32_t j = 0; j < 64; ++j)
                            Store64<std::endian::big>(
                                dst + static_cast<size_t>(turn.DestinationRow(g * 8 + j)) * dstStride + X,
                                block[j]);
                    }
                }
            };
            turnPart(0, blockBytes, firstWhole, endBlocks, turnBlocks);
            turnPart(0, blockBytes, firstByte, firstWhole, turnTile);
            turnPart(0, blockBytes, endBlocks, endByte, turnTile);
            turnPart(blockBytes, sourceBytes, firstByte, endByte, turnTile);
            return;
        }
    }
    turnPart(0, sourceBytes, firstByte, endByte, turnTile);
}

void TurnPixels(const Turn& turn, const PxImage& source, int32_t y0, PxImage& out) {
    const auto srcStride = static_cast<size_t>(source.GetRowBytes());
    const auto dstStride = static_cast<size_t>(out.GetRowBytes());
    const uint8_t* src = source.GetRowPointer(y0);
    if (source.GetBpp() == 24)
        TurnBytes<3>(turn, src, srcStride, out.GetBits(), dstStride);
    else if (source.GetBpp() == 8)
        TurnBytePlane(turn, src, srcStride, out.GetBits(), dstStride);
    else if (source.GetBpp() == 4)
        TurnPackedPixels<4>(turn, src, srcStride, out.GetBits(), dstStride);
    else
        TurnPackedPixels<1>(turn, src, srcStride, out.GetBits(), dstStride);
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

void pxwalk::TurnPartInto(const PxImage& source, int32_t width, int32_t y0, int32_t y1, PxImage& target,
                          int32_t column, int32_t row, bool counterClockwise) {
    if (width <= 0 || y1 <= y0) return;
    const Turn turn{width, y1 - y0, counterClockwise, column, row};
    TurnPixels(turn, source, y0, target);
    if (source.HasAlpha() && target.HasAlpha())
        TurnBytePlane(turn, source.GetAlphaPointer(0, y0), static_cast<size_t>(source.GetWidth()),
                      target.GetAlphaPointer(0, 0), static_cast<size_t>(target.GetWidth()));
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
    PxImage turned;
    if (!MakeLike(*this, turned, GetHeight(), GetWidth(), GetBpp()))
        return Fail(*this, turned.GetLastErrorText());
    CopyPalette(*this, turned);
    if (AlphaPlane && !turned.CreateAlpha()) return Fail(*this, kNoMemory);
    pxwalk::TurnPartInto(*this, GetWidth(), 0, GetHeight(), turned, 0, 0, counterClockwise);
    if (SelectionMask) {
        if (!turned.CreateSelection()) return Fail(*this, kNoMemory);
        const Turn turn{GetWidth(), GetHeight(), counterClockwise};
        TurnBytePlane(turn, SelectionMask.get(), static_cast<size_t>(turn.srcWidth),
                      turned.SelectionMask.get(), static_cast<size_t>(turn.srcHeight));
        turned.Book.SelectionBox = TurnBox(turn, Book.SelectionBox);
    }
    const int32_t height = GetHeight();
    if (!TakeResult(turned, destination)) return false;
    Props.Progress = (height - 1) * 100 / height;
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

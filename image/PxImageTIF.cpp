// The TIFF codec over libtiff 4.5 and the adapter that lets libtiff use the library's streams.
// libtiff's own messages are swallowed per handle; the codec reports only its own texts.
#include "image/PxImageTIF.h"

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "image/PxCodecKit.h"
#include "image/PxFile.h"
#include "image/PxImage_Walk.h"

namespace {

// libtiff's own allocations: a strip's compressed bytes, its tables.
constexpr uint64_t kMaxWorkBuffer = 2 * PXIMAGE_MAX_MEMORY;
// What reading a page may take beside its picture and alpha plane without being weighed with them:
// its stored rows and the block a turned page is turned in. What grows with the way the file lays
// out its rows (a tile, a strip that is decoded whole, libtiff's raster band, the coefficients of a
// progressive JPEG strip) is weighed with the picture, and the two together must fit the memory cap
// with this to spare.
constexpr uint64_t kFreeWork = uint64_t{8} << 20;
// A page stored turned a quarter is turned into place a block of rows at a time: blocks of about
// this size give each row of the picture many bytes at once.
constexpr uint64_t kTurnBlockBytes = uint64_t{4} << 20;
// libtiff's RGBA reader fills bands of whole strips or tiles, as many as fit this, one at least.
constexpr uint64_t kRasterBandBytes = uint64_t{4} << 20;

// Samples per pixel the strip path reads, and the widest pixel it makes sense of: four 16-bit
// samples. Samples past the first four are never looked at, so more bits a pixel are decoding work
// no picture needs.
constexpr uint16_t kMaxSamples = 16;
constexpr uint64_t kMaxPixelBits = 64;
// A row of samples narrower than a byte is read through a window of eight bytes, which may reach this
// far past its end.
constexpr size_t kRowSlack = 8;

constexpr const char* kCorrupted = "Corrupted TIFF file!";
constexpr const char* kCorruptedTiles = "Corrupted tiled TIFF file!";
constexpr const char* kNoMemory = "PxImageTIF can't allocate memory";
constexpr const char* kScansTooCostly = "TIFF JPEG strips ask more decoding than their picture needs";
constexpr const char* kTooMuchBeside = "TIFF page needs too much memory beside its picture";
constexpr const char* kColourLayoutNotRead = "TIFF colour layout not supported";

// JPEG strips (or tiles) are weighed by the passes libjpeg makes over their blocks: each scan passes
// over the blocks of its components again, whether its data is there or not, and a stream is decoded
// once for every strip that points at it. A sound progressive JPEG passes over each block of its
// picture about six times; the most elaborate scan scripts of ordinary encoders stay well under
// sixteen. Any page may ask for as many passes as a small page needs.
constexpr uint64_t kFreeBlockVisits = 4'000'000;
constexpr uint64_t kScanPassesPerBlock = 16;
// The strips' JPEG markers are read to count their scans; strips whose bytes overlap would have
// them read again, which a file may ask only so many times over.
constexpr uint64_t kMarkerReadsPerByte = 4;

// a x b, or the largest value when the product does not fit: a directory may claim any size.
uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
    uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<uint64_t>::max() : product;
}

uint64_t SaturatingSum(uint64_t a, uint64_t b) {
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint64_t>::max() : sum;
}

// ---- the stream adapter: libtiff's client procedures over a PxFile ----

PxFile* StreamOf(thandle_t data) { return static_cast<PxFile*>(data); }

tmsize_t TiffReadProc(thandle_t data, void* buffer, tmsize_t size) {
    if (size <= 0) return 0;
    return static_cast<tmsize_t>(StreamOf(data)->Read(buffer, 1, static_cast<size_t>(size)));
}

tmsize_t TiffWriteProc(thandle_t data, void* buffer, tmsize_t size) {
    if (size <= 0) return 0;
    return static_cast<tmsize_t>(StreamOf(data)->Write(buffer, 1, static_cast<size_t>(size)));
}

toff_t TiffSeekProc(thandle_t data, toff_t offset, int whence) {
    constexpr auto kFailed = static_cast<toff_t>(-1);
    // Relative offsets arrive as unsigned values that may stand for negative distances; an absolute
    // one beyond 2^63 is refused rather than wrapped into a seek somewhere else.
    const auto distance = static_cast<int64_t>(offset);
    if (offset == kFailed || (whence == SEEK_SET && distance < 0)) return kFailed;
    PxFile* stream = StreamOf(data);
    if (!stream->Seek(distance, whence)) return kFailed;
    return whence == SEEK_SET ? offset : static_cast<toff_t>(stream->Tell());
}

// The stream belongs to the caller: closing the handle leaves it open.
int TiffCloseProc(thandle_t) { return 0; }

toff_t TiffSizeProc(thandle_t data) {
    return static_cast<toff_t>(std::max<int64_t>(StreamOf(data)->Size(), 0));
}

// No mapping, so libtiff always reads through TiffReadProc.
int TiffMapProc(thandle_t, void**, toff_t*) { return 0; }

void TiffUnmapProc(thandle_t, void*, toff_t) {}

// libtiff's errors and warnings never reach the user or the image: returning 1 marks them handled.
int TiffErrorHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }
int TiffWarningHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

TIFF* OpenTiffOnStream(PxFile* stream, const char* name, const char* mode) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), TiffErrorHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), TiffWarningHandler, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxWorkBuffer));
    return TIFFClientOpenExt(name, mode, stream, TiffReadProc, TiffWriteProc, TiffSeekProc, TiffCloseProc,
                             TiffSizeProc, TiffMapProc, TiffUnmapProc, options.get());
}

TIFF* OpenTiffStream(PxFile* stream, const char* mode) {
    return OpenTiffOnStream(stream, "TIFF IMAGE", mode);
}

struct TiffClose {
    void operator()(TIFF* handle) const { TIFFClose(handle); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffClose>;

// ---- sample helpers ----

// Sample i of a row of bits-wide samples: 16, 24 and 32 bits come in host order (libtiff swaps
// them), other widths are packed with the most significant bit first.
uint32_t SampleAt(const uint8_t* source, size_t i, uint32_t bits) {
    if (bits == 16 || bits == 24 || bits == 32) {
        const size_t n = bits / 8;
        const uint8_t* p = source + i * n;
        uint32_t value = 0;
        for (size_t k = 0; k < n; ++k) {
            const size_t significance = std::endian::native == std::endian::little ? k : n - 1 - k;
            value |= uint32_t{p[k]} << (8 * significance);
        }
        return value;
    }
    // The bytes the sample touches (five at most), then its bits out of them: a loop per bit would
    // make a wide picture of narrow samples slow.
    const uint64_t bit = uint64_t{i} * bits;
    const uint8_t* p = source + bit / 8;
    const uint32_t shift = bit % 8;
    const uint32_t bytes = (shift + bits + 7) / 8;
    uint64_t word = 0;
    for (uint32_t k = 0; k < bytes; ++k) word = word << 8 | p[k];
    return static_cast<uint32_t>((word >> (8 * bytes - shift - bits)) & ((uint64_t{1} << bits) - 1));
}

uint8_t LinearToByte(double v) {
    v = v > 0.00304 ? 1.055 * std::pow(v, 0.41667) - 0.055 : 12.92 * v;
    return static_cast<uint8_t>(std::clamp(v * 255, 0.0, 255.0));
}

// LinearToByte without a power: the byte of a value is found from the byte at the start of the
// value's cell and the values where the byte steps up, which lie further apart than a cell is wide
// (the curve is steepest at 0, 12.92 x 255 bytes a unit). Values of 2 and more are all 255.
class LinearBytes {
  public:
    LinearBytes() {
        for (uint32_t k = 1; k < 256; ++k) Steps[k] = FirstValueWithByte(k);
        for (size_t cell = 0; cell < kCells; ++cell)
            CellStart[cell] = LinearToByte(double(cell) * kTop / kCells);
    }
    uint8_t operator()(double v) const {
        if (!(v > 0)) return 0;
        if (v >= kTop) return 255;
        uint32_t k = CellStart[static_cast<size_t>(v * (kCells / kTop))];
        while (k < 255 && v >= Steps[k + 1]) ++k;
        return static_cast<uint8_t>(k);
    }

  private:
    static constexpr double kTop = 2;
    static constexpr size_t kCells = 8192;
    // The smallest value whose byte is at least k, halving until the bounds are neighbouring doubles.
    static double FirstValueWithByte(uint32_t k) {
        double below = 0, at = kTop;
        for (double mid = below + (at - below) / 2; mid > below && mid < at; mid = below + (at - below) / 2)
            (LinearToByte(mid) >= k ? at : below) = mid;
        return at;
    }
    std::array<double, 256> Steps{};
    std::array<uint8_t, kCells> CellStart{};
};

// CIE L*a*b* (L as 0..255, a and b signed) to sRGB bytes, row by row. The cubes depend on L with a or
// with b alone, so they are tables; with the transfer curve as one too, a pixel costs no power and
// gets the bytes the formula gives.
class LabToSrgb {
  public:
    LabToSrgb() : X(65536), Z(65536) {
        for (uint32_t lightness = 0; lightness < 256; ++lightness) {
            const double p = (lightness / 2.55 + 16) / 116;
            Y[lightness] = p * p * p;
            for (uint32_t c = 0; c < 256; ++c) {
                const auto signedC = static_cast<int8_t>(c);
                X[lightness << 8 | c] = std::pow(p + signedC * 0.002, 3) * 0.95047;
                Z[lightness << 8 | c] = std::pow(p - signedC * 0.005, 3) * 1.0883;
            }
        }
    }
    // count pixels of step bytes (L, a, b first) into blue, green, red.
    void Row(const uint8_t* lab, size_t step, uint32_t count, uint8_t* bgr) const {
        for (uint32_t i = 0; i < count; ++i, lab += step, bgr += 3) {
            const double x = X[size_t{lab[0]} << 8 | lab[1]], y = Y[lab[0]],
                         z = Z[size_t{lab[0]} << 8 | lab[2]];
            bgr[0] = Byte(0.055648 * x - 0.204043 * y + 1.057311 * z);
            bgr[1] = Byte(-0.969256 * x + 1.875992 * y + 0.041556 * z);
            bgr[2] = Byte(3.240479 * x - 1.53715 * y - 0.498535 * z);
        }
    }

  private:
    std::vector<double> X, Z;  // by L << 8 | a, and L << 8 | b
    std::array<double, 256> Y{};
    LinearBytes Byte;
};

// Palette indexes taken every step bytes, packed into a row at bpp bits (most significant first).
void PackIndexes(uint8_t* row, const uint8_t* indexes, size_t step, uint32_t count, uint32_t bpp) {
    if (bpp == 8) {
        for (uint32_t i = 0; i < count; ++i) row[i] = indexes[i * step];
        return;
    }
    const uint32_t perByte = 8 / bpp, mask = (1u << bpp) - 1;
    for (uint32_t x = 0; x < count; x += perByte, ++row) {
        uint32_t byte = 0;
        const uint32_t n = std::min(perByte, count - x);
        for (uint32_t k = 0; k < n; ++k) byte |= (indexes[(x + k) * step] & mask) << (8 - bpp * (k + 1));
        *row = static_cast<uint8_t>(byte);
    }
}

// A 16-bit sample as a byte, rounded as libtiff's RGBA reader rounds it.
uint8_t SixteenToByte(const uint8_t* p) {
    uint16_t v = 0;
    std::memcpy(&v, p, 2);  // libtiff hands 16-bit samples over in host order
    return static_cast<uint8_t>((v + 128u) / 257u);
}

// The bytes of a stream between two offsets, read in order a block at a time.
class ByteReader {
  public:
    ByteReader(PxFile* stream, uint64_t start, uint64_t end) : Stream(stream), Next(start), End(end) {}
    bool Get(uint8_t& byte) {
        if (Pos == Filled && !Fill()) return false;
        byte = Buffer[Pos++];
        return true;
    }
    bool Skip(uint64_t count) {
        const uint64_t buffered = std::min<uint64_t>(count, Filled - Pos);
        Pos += buffered;
        count -= buffered;
        if (count > End - Next) return false;
        Next += count;
        Read += count;
        return true;
    }
    // Bytes taken so far, skipped ones included.
    uint64_t BytesRead() const { return Read - (Filled - Pos); }

  private:
    bool Fill() {
        const auto n = static_cast<size_t>(std::min<uint64_t>(Buffer.size(), End - Next));
        if (n == 0 || !Stream->Seek(static_cast<int64_t>(Next), SEEK_SET)) return false;
        Filled = Stream->Read(Buffer.data(), 1, n);
        Pos = 0;
        Next += Filled;
        Read += Filled;
        return Filled > 0;
    }
    PxFile* Stream;
    uint64_t Next, End, Read = 0;
    std::array<uint8_t, 16384> Buffer{};
    size_t Pos = 0, Filled = 0;
};

// The frame of a JPEG stream: its size and each component's sampling factors (1 to 4).
struct JpegFrame {
    uint32_t width = 0, height = 0;
    std::vector<std::array<uint8_t, 3>> components;  // id, horizontal, vertical
    uint8_t maxH = 1, maxV = 1;

    // Blocks a scan of the given component ids passes over: one component's own blocks, or whole
    // MCUs of the components interleaved.
    uint64_t ScanBlocks(const std::vector<uint8_t>& ids) const {
        uint64_t perMcu = 0;
        for (const uint8_t id : ids)
            for (const auto& [cid, h, v] : components)
                if (cid == id) {
                    if (ids.size() == 1) return ComponentBlocks(h, v);
                    perMcu += uint64_t{h} * v;
                }
        return Up(width, 8u * maxH) * Up(height, 8u * maxV) * perMcu;
    }
    // The coefficients libjpeg keeps for the whole frame when it has more than one scan: 128 bytes
    // a block of every component.
    uint64_t CoefficientBytes() const {
        uint64_t blocks = 0;
        for (const auto& [id, h, v] : components) blocks = SaturatingSum(blocks, ComponentBlocks(h, v));
        return SaturatingProduct(blocks, 128);
    }

  private:
    static uint64_t Up(uint64_t a, uint64_t b) { return (a + b - 1) / b; }
    uint64_t ComponentBlocks(uint8_t h, uint8_t v) const {
        return Up(Up(uint64_t{width} * h, maxH), 8) * Up(Up(uint64_t{height} * v, maxV), 8);
    }
};

uint16_t ReadBe16(ByteReader& in) {
    uint8_t high = 0, low = 0;
    in.Get(high);
    in.Get(low);
    return static_cast<uint16_t>(high << 8 | low);
}

// The frame header (SOF) after its length.
void ReadFrame(ByteReader& in, uint32_t defaultHeight, JpegFrame& frame) {
    uint8_t precision = 0, count = 0;
    in.Get(precision);
    frame.height = ReadBe16(in);
    frame.width = ReadBe16(in);
    if (frame.height == 0) frame.height = defaultHeight;  // the height follows the scan (DNL)
    in.Get(count);
    frame.components.assign(count, {});
    for (auto& [id, h, v] : frame.components) {
        uint8_t sampling = 0, table = 0;
        in.Get(id);
        in.Get(sampling);
        in.Get(table);
        h = static_cast<uint8_t>(std::clamp(sampling >> 4, 1, 4));
        v = static_cast<uint8_t>(std::clamp(sampling & 15, 1, 4));
        frame.maxH = std::max(frame.maxH, h);
        frame.maxV = std::max(frame.maxV, v);
    }
}

// The component ids of a scan header (SOS) after its length.
std::vector<uint8_t> ReadScanIds(ByteReader& in) {
    uint8_t count = 0, table = 0;
    in.Get(count);
    std::vector<uint8_t> ids(count);
    for (uint8_t& id : ids) {
        in.Get(id);
        in.Get(table);
    }
    return ids;
}

bool IsFrameMarker(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// What decoding one JPEG stream costs libjpeg: the blocks it passes over, scan by scan, and the
// coefficients it keeps meanwhile when the stream has more than one scan. Its markers are walked and
// the coded data between them skipped; a stream that is no JPEG costs nothing here (libjpeg refuses it).
struct JpegCost {
    uint64_t visits = 0;
    uint64_t coefficientBytes = 0;
};

JpegCost JpegStreamCost(ByteReader& in, uint32_t stripRows) {
    JpegCost cost;
    uint8_t byte = 0;
    if (!in.Get(byte) || byte != 0xFF || !in.Get(byte) || byte != 0xD8) return cost;
    JpegFrame frame;
    uint32_t scans = 0;
    uint8_t marker = 0;
    while (in.Get(byte)) {
        if (byte != 0xFF) continue;  // coded data
        do {
            if (!in.Get(marker)) marker = 0xD9;  // the bytes end as at the end marker
        } while (marker == 0xFF);
        if (marker == 0xD9) break;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        const uint16_t length = ReadBe16(in);
        if (length < 2) break;
        const uint64_t start = in.BytesRead();
        if (IsFrameMarker(marker)) ReadFrame(in, stripRows, frame);
        if (marker == 0xDA) {
            cost.visits = SaturatingSum(cost.visits, frame.ScanBlocks(ReadScanIds(in)));
            ++scans;
        }
        const uint64_t used = in.BytesRead() - start;
        if (used < length - 2u && !in.Skip(length - 2u - used)) break;
    }
    if (scans > 1) cost.coefficientBytes = frame.CoefficientBytes();
    return cost;
}

// The orientation to ask libtiff's RGBA reader for so that it only turns the rows bottom-up: the
// raster then holds the rows as stored, like the strip path, and one orientation step serves both.
uint16_t StoredOrderRequest(uint16_t orientation) {
    switch (orientation) {
        case ORIENTATION_TOPRIGHT:
        case ORIENTATION_RIGHTTOP:
            return ORIENTATION_BOTRIGHT;
        case ORIENTATION_BOTRIGHT:
        case ORIENTATION_RIGHTBOT:
            return ORIENTATION_TOPRIGHT;
        case ORIENTATION_BOTLEFT:
        case ORIENTATION_LEFTBOT:
            return ORIENTATION_TOPLEFT;
        default:
            return ORIENTATION_BOTLEFT;
    }
}

// Ends libtiff's RGBA reader, which holds buffers of its own.
struct RgbaReaderEnd {
    void operator()(TIFFRGBAImage* reader) const { TIFFRGBAImageEnd(reader); }
};

// A resolution or position read as a float, cut to an integer; nothing for values that are not.
bool CutToInt(double value, int32_t& out) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// Eight bytes as one number, the first in the most significant place.
uint64_t LoadBigEndian64(const uint8_t* p) {
    uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}

// The samples of a byte of 1, 2 or 4 bits each, one byte apiece in the order they come: a row of
// narrow samples is widened a byte (eight, four or two samples) at a time.
template <uint32_t Bits>
constexpr auto kWidenedBytes = [] {
    constexpr uint32_t kPerByte = 8 / Bits;
    std::array<std::array<uint8_t, kPerByte>, 256> table{};
    for (uint32_t b = 0; b < 256; ++b)
        for (uint32_t k = 0; k < kPerByte; ++k)
            table[b][k] = static_cast<uint8_t>((b >> (8 - Bits * (k + 1))) & ((1u << Bits) - 1));
    return table;
}();

template <uint32_t Bits>
void WidenSamples(uint8_t* destination, const uint8_t* source, uint32_t count) {
    constexpr uint32_t kPerByte = 8 / Bits;
    uint32_t i = 0;
    for (; i + kPerByte <= count; i += kPerByte)
        std::memcpy(destination + i, kWidenedBytes<Bits>[source[i / kPerByte]].data(), kPerByte);
    for (; i < count; ++i) destination[i] = kWidenedBytes<Bits>[source[i / kPerByte]][i % kPerByte];
}

// Samples of 16 or 32 bits in host order (libtiff swaps them) cut to their most significant byte.
template <class Sample>
void TopBytes(uint8_t* destination, const uint8_t* source, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        Sample v = 0;
        std::memcpy(&v, source + size_t{i} * sizeof v, sizeof v);
        destination[i] = static_cast<uint8_t>(v >> (8 * sizeof v - 8));
    }
}

// The first samples of pixels of several samples narrower than a byte (at most seven bits, at most
// 64 bits a pixel), looked at through a window of eight bytes from the pixel's first byte: no more
// than four samples of a pixel are ever used, so a pixel of sixteen 1-bit samples costs what one of
// four does. Colour samples and alpha are stretched to a byte, a palette or grey index is not; the
// colours of pixels of three samples of up to four bits are all worked out once.
class NarrowSamples {
  public:
    NarrowSamples(uint32_t bits, uint32_t samples, const LabToSrgb& lab)
        : Bits(bits),
          PixelBits(bits * samples),
          Used(samples == 2   ? 2
               : samples == 4 ? 4
                              : 3) {
        for (uint32_t v = 0; v < (1u << bits); ++v)
            Stretched[v] = static_cast<uint8_t>(v * 255u / ((1u << bits) - 1));
        if (samples < 3 || bits > 4) return;
        Colours.resize(size_t{1} << (3 * bits));
        for (uint32_t key = 0; key < Colours.size(); ++key) {
            const uint8_t lab3[3] = {Stretched[key >> (2 * bits)], Stretched[(key >> bits) & Mask()],
                                     Stretched[key & Mask()]};
            lab.Row(lab3, 3, 1, Colours[key].data());
        }
    }
    bool HasColours() const { return !Colours.empty(); }
    // Samples of a pixel that are used: an index and alpha, L*a*b*, and with four samples alpha.
    uint32_t UsedSamples() const { return Used; }
    // The used samples of count pixels, a byte each; the index of two samples stays as it is.
    void Widen(uint8_t* out, const uint8_t* row, uint32_t count) const {
        for (uint32_t x = 0; x < count; ++x, out += Used) {
            const uint64_t window = Window(row, x);
            for (uint32_t k = 0; k < Used; ++k) {
                const uint32_t v = Sample(window, k);
                out[k] = Used == 2 && k == 0 ? static_cast<uint8_t>(v) : Stretched[v];
            }
        }
    }
    // Blue, green and red of count pixels of three or more samples, and with four the alpha.
    void Colour(uint8_t* bgr, uint8_t* alpha, const uint8_t* row, uint32_t count) const {
        for (uint32_t x = 0; x < count; ++x, bgr += 3) {
            const uint64_t window = Window(row, x);
            std::memcpy(bgr, Colours[window >> (64 - 3 * Bits)].data(), 3);
            if (Used == 4) alpha[x] = Stretched[Sample(window, 3)];
        }
    }

  private:
    uint32_t Mask() const { return (1u << Bits) - 1; }
    uint64_t Window(const uint8_t* row, uint32_t x) const {
        const uint64_t bit = uint64_t{x} * PixelBits;
        return LoadBigEndian64(row + bit / 8) << (bit % 8);
    }
    uint32_t Sample(uint64_t window, uint32_t k) const {
        return static_cast<uint32_t>(window >> (64 - Bits * (k + 1))) & Mask();
    }
    uint32_t Bits, PixelBits, Used;
    std::array<uint8_t, 128> Stretched{};
    std::vector<std::array<uint8_t, 3>> Colours;
};

}  // namespace

// Where the rows of a page go as they are decoded. A page stored upright, mirrored or upside down
// gets them straight in its picture (the mirror and the flip are made in place at the end). A page
// stored turned a quarter gets them in a block of rows, which is turned into its place in the picture
// each time it is full: the picture is all the memory such a page takes, and the turn reads and
// writes in tiles that stay in the cache. Rows are counted from the top, as stored; a block holds its
// first row at its top.
class PxImageTIF::RowPlacer {
  public:
    // width and height: the stored picture's; the picture is made turned when turns.
    RowPlacer(PxImage& picture, uint32_t width, uint32_t height, bool turns, bool counterClockwise)
        : Picture(picture), Width(width), Height(height), Turns(turns), CounterClockwise(counterClockwise) {}

    // Makes the block a turned page's rows gather in, of rows rows; false when it cannot be had.
    bool Prepare(uint32_t rows) {
        BlockRows = rows;
        return !Turns || MakeBlock(Block, Width, rows);
    }
    // An image of the picture's depth and planes, for rows on their way to their place.
    bool MakeBlock(PxImage& block, uint32_t width, uint32_t rows) const {
        return block.Create(width, rows, static_cast<uint32_t>(Picture.GetBpp()), Picture.GetFormat()) !=
                   nullptr &&
               (!Picture.HasAlpha() || block.CreateAlpha());
    }
    // Where stored row top is written. A turned page's rows come in order: a row of the next block
    // first turns the one before into place.
    RowSpot At(uint32_t top) {
        if (!Turns) return SpotOf(Picture, Height - 1 - top);
        if (Filled > 0 && top / BlockRows != First / BlockRows) Flush();
        if (Filled == 0) First = top - top % BlockRows;
        Filled = std::max(Filled, top - First + 1);
        return SpotOf(Block, BlockRows - 1 - (top - First));
    }
    // Turns the rows gathered so far into place.
    void Flush() {
        if (Filled > 0) PlacePart(Block, 0, First, Width, Filled);
        Filled = 0;
    }
    // Stored rows top .. top + rows - 1, columns left .. left + width - 1, held in the top rows of
    // part, go to their place: copied (left falls on a whole byte of the picture's rows) or turned.
    void PlacePart(const PxImage& part, uint32_t left, uint32_t top, uint32_t width, uint32_t rows) {
        const int32_t last = part.GetHeight() - 1;
        if (Turns) {
            const uint32_t column = CounterClockwise ? top : Height - top - rows;
            const uint32_t row = CounterClockwise ? left : Width - left - width;
            pxwalk::TurnPartInto(part, static_cast<int32_t>(width), last + 1 - static_cast<int32_t>(rows),
                                 last + 1, Picture, static_cast<int32_t>(column), static_cast<int32_t>(row),
                                 CounterClockwise);
            return;
        }
        // The part's rows from its lowest used one up meet the picture's from the part's last row up.
        const auto bpp = static_cast<uint64_t>(Picture.GetBpp());
        const size_t offset = left * bpp / 8, bytes = (width * bpp + 7) / 8;
        const RowSpot from = SpotOf(part, static_cast<uint32_t>(last + 1) - rows),
                      to = SpotOf(Picture, Height - top - rows);
        CopyStrided(to.pixels + offset, from.pixels, rows, bytes,
                    static_cast<size_t>(Picture.GetRowBytes()) - bytes,
                    static_cast<size_t>(part.GetRowBytes()) - bytes);
        if (to.alpha != nullptr)
            CopyStrided(to.alpha + left, from.alpha, rows, width, static_cast<size_t>(Width) - width,
                        static_cast<size_t>(part.GetWidth()) - width);
    }

  private:
    static RowSpot SpotOf(const PxImage& image, uint32_t y) {
        const auto row = static_cast<int32_t>(y);
        return RowSpot{image.GetRowPointer(row), image.HasAlpha() ? image.GetAlphaPointer(0, row) : nullptr};
    }
    PxImage& Picture;
    uint32_t Width, Height;
    bool Turns, CounterClockwise;
    PxImage Block;
    uint32_t BlockRows = 0, First = 0, Filled = 0;
};

// What the decoder reads from the directory, and its working state.
struct PxImageTIF::Page {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowsPerStrip = std::numeric_limits<uint32_t>::max();
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    bool tiled = false;
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    bool rgbKind = false;            // 24-bit: libtiff's RGBA reader, or rows of RGB or CMYK samples
    bool colourRows = false;         // RGB or CMYK samples (YCbCr JPEG made RGB by libjpeg), by rows or tiles
    bool separateAlpha = false;      // a fourth RGB sample is alpha not yet multiplied into the colours
    bool bigPalette = false;         // palette of more than 8 bits per sample, expanded to 24 bpp
    bool turnsInBlocks = false;      // stored turned a quarter, and turned into place a block at a time
    uint64_t line = 0;               // bytes of one stored row
    PxBytes palette;                 // RGBQUAD entries
    std::vector<uint8_t> row8;       // a row of samples made a byte each
    std::vector<uint8_t> shifts;     // per stored row: the shift that row's 16-bit grey samples got
    std::unique_ptr<LabToSrgb> lab;  // made for the first Lab row
    std::unique_ptr<NarrowSamples> narrow;  // several samples of fewer than 8 bits a pixel

    bool Turns() const { return orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT; }
    bool CounterClockwise() const {
        return orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
    }
    bool Planar() const { return planar == PLANARCONFIG_SEPARATE && samples > 1; }
    const LabToSrgb& Lab() {
        if (!lab) lab = std::make_unique<LabToSrgb>();
        return *lab;
    }

    const RGBQUAD* Palette() const { return reinterpret_cast<const RGBQUAD*>(palette.get()); }
    RGBQUAD* Palette() { return reinterpret_cast<RGBQUAD*>(palette.get()); }
};

PxImageTIF::PxImageTIF() : PxImage(PXIMAGE_FORMAT_TIF) {}

PxImageTIF::~PxImageTIF() { CloseKeptHandle(); }

void PxImageTIF::SilenceWarnings() { TIFFSetWarningHandler(nullptr); }

bool PxImageTIF::Fail(const char* text) {
    SetLastError(text);
    return false;
}

// ---- row procedures ----

void PxImageTIF::CopyStrided(uint8_t* destination, const uint8_t* source, uint32_t rows, size_t count,
                             size_t destinationSkip, size_t sourceSkip) {
    for (uint32_t r = 0; r < rows; ++r) {
        std::memcpy(destination, source, count);
        destination += count + destinationSkip;
        source += count + sourceSkip;
    }
}

void PxImageTIF::UnpackSamples(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t bits) {
    switch (bits) {
        case 1:
            return WidenSamples<1>(destination, source, count);
        case 2:
            return WidenSamples<2>(destination, source, count);
        case 4:
            return WidenSamples<4>(destination, source, count);
        case 8:
            std::memcpy(destination, source, count);
            return;
        case 16:
            return TopBytes<uint16_t>(destination, source, count);
        case 32:
            return TopBytes<uint32_t>(destination, source, count);
        default:
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t value = SampleAt(source, i, bits);
                destination[i] = static_cast<uint8_t>(bits <= 8 ? value : value >> (bits - 8));
            }
    }
}

void PxImageTIF::ExpandPaletteSamples(uint8_t* destination, const uint8_t* source, uint32_t count,
                                      uint32_t bits, const RGBQUAD* palette) {
    for (uint32_t i = 0; i < count; ++i, destination += 3) {
        const RGBQUAD c = palette[SampleAt(source, i, bits)];
        destination[0] = c.rgbBlue;
        destination[1] = c.rgbGreen;
        destination[2] = c.rgbRed;
    }
}

// ---- decoding ----

bool PxImageTIF::Decode(PxFile* stream) {
    TiffHandle handle(OpenTiffStream(stream, "rb"));
    if (!handle) return Fail("Error encountered while opening TIFF file");
    Page page;
    return DecodePage(handle.get(), stream, page);
}

bool PxImageTIF::DecodePage(TIFF* handle, PxFile* stream, Page& page) {
    const tdir_t pages = TIFFNumberOfDirectories(handle);
    SetFrameCount(static_cast<int32_t>(pages & 0xFFFF));
    // The frame is compared before anything is cut, so frame 65536 cannot turn into page 0.
    if (Props.FrameToDecode < 0 || static_cast<tdir_t>(Props.FrameToDecode) >= pages ||
        !TIFFSetDirectory(handle, static_cast<tdir_t>(Props.FrameToDecode)))
        return Fail("Error: page not present in TIFF file");
    ReadFields(handle, page);
    if (Props.StopRequest == -1) {
        Head.biWidth =
            static_cast<int32_t>(std::min<uint32_t>(page.width, std::numeric_limits<int32_t>::max()));
        Head.biHeight =
            static_cast<int32_t>(std::min<uint32_t>(page.height, std::numeric_limits<int32_t>::max()));
        Props.Format = PXIMAGE_FORMAT_TIF;
        SetLastError("output dimensions returned");
        return true;
    }
    if (!CheckLayout(page)) return false;
    const bool greyOrPalette = page.photometric == PHOTOMETRIC_MINISWHITE ||
                               page.photometric == PHOTOMETRIC_MINISBLACK ||
                               page.photometric == PHOTOMETRIC_PALETTE;
    uint32_t bpp = page.bits == 1 && greyOrPalette ? 1 : page.bits == 4 ? 4 : 8;
    if (page.rgbKind || page.bigPalette || page.samples >= 3) bpp = 24;
    // Colour planes are read one after the other over the whole picture, so a page of them stored
    // turned is turned whole at the end.
    page.turnsInBlocks = page.Turns() && !(page.colourRows && page.Planar());
    if (!FitsTheMemory(handle, stream, page, bpp)) return false;
    if (StopRequested()) return Fail("Cancelled");
    const uint32_t width = page.turnsInBlocks ? page.height : page.width;
    const uint32_t height = page.turnsInBlocks ? page.width : page.height;
    if (!Create(width, height, bpp, PXIMAGE_FORMAT_TIF)) return Fail("PxImageTIF can't create image");
    if (HasAlphaPlane(page) && !CreateAlpha()) return Fail(kNoMemory);
    ReadResolution(handle);
    SetFormatOptions(page.compression, PXIMAGE_FORMAT_TIF);
    RowPlacer placer(*this, page.width, page.height, page.turnsInBlocks, page.CounterClockwise());
    if (!placer.Prepare(TurnBlockRows(page, bpp))) return Fail(kNoMemory);
    if (!(page.rgbKind && !page.colourRows ? ReadRgba(handle, page, placer)
                                           : ReadStrips(handle, page, placer)))
        return false;
    return ApplyOrientation(page);
}

void PxImageTIF::ReadFields(TIFF* handle, Page& page) {
    TIFFGetField(handle, TIFFTAG_IMAGEWIDTH, &page.width);
    TIFFGetField(handle, TIFFTAG_IMAGELENGTH, &page.height);
    TIFFGetField(handle, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
    TIFFGetField(handle, TIFFTAG_BITSPERSAMPLE, &page.bits);
    TIFFGetField(handle, TIFFTAG_ROWSPERSTRIP, &page.rowsPerStrip);
    TIFFGetField(handle, TIFFTAG_PHOTOMETRIC, &page.photometric);
    TIFFGetField(handle, TIFFTAG_ORIENTATION, &page.orientation);
    TIFFGetField(handle, TIFFTAG_PLANARCONFIG, &page.planar);
    TIFFGetField(handle, TIFFTAG_COMPRESSION, &page.compression);
    page.tiled = TIFFIsTiled(handle) != 0;
    if (page.tiled) {
        TIFFGetField(handle, TIFFTAG_TILEWIDTH, &page.tileWidth);
        TIFFGetField(handle, TIFFTAG_TILELENGTH, &page.tileLength);
    }
    switch (page.photometric) {
        case PHOTOMETRIC_RGB:
        case PHOTOMETRIC_YCBCR:
        case PHOTOMETRIC_SEPARATED:
        case PHOTOMETRIC_LOGL:
        case PHOTOMETRIC_LOGLUV:
            page.rgbKind = true;
            break;
        default:
            break;
    }
    page.bigPalette = page.photometric == PHOTOMETRIC_PALETTE && page.bits > 8;
    uint16_t extras = 0, inkSet = INKSET_CMYK;
    uint16_t* kinds = nullptr;
    TIFFGetFieldDefaulted(handle, TIFFTAG_EXTRASAMPLES, &extras, &kinds);
    TIFFGetFieldDefaulted(handle, TIFFTAG_INKSET, &inkSet);
    const bool rgb = page.photometric == PHOTOMETRIC_RGB && (page.bits == 8 || page.bits == 16) &&
                     (page.samples == 3 || page.samples == 4);
    const bool cmyk = page.photometric == PHOTOMETRIC_SEPARATED && page.bits == 8 && page.samples == 4 &&
                      extras == 0 && inkSet == INKSET_CMYK;
    // YCbCr in JPEG strips or tiles is made RGB by libjpeg, a few rows at a time, as libtiff's RGBA
    // reader has it made; that reader would decode each strip whole first.
    const bool ycbcrJpeg = page.photometric == PHOTOMETRIC_YCBCR && page.compression == COMPRESSION_JPEG &&
                           page.bits == 8 && page.samples == 3 && page.planar == PLANARCONFIG_CONTIG;
    if (ycbcrJpeg) TIFFSetField(handle, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    // Old-style JPEG data is left to the RGBA reader, which libtiff's support for it is made for;
    // colour planes come in strips only.
    page.colourRows =
        (rgb || cmyk || ycbcrJpeg) && page.compression != COMPRESSION_OJPEG && !(page.tiled && page.Planar());
    page.separateAlpha = rgb && page.samples == 4 && extras > 0 && kinds[0] == EXTRASAMPLE_UNASSALPHA;
    page.line = (uint64_t{page.bits} * page.width * page.samples + 7) / 8;
}

bool PxImageTIF::HasAlphaPlane(const Page& page) { return page.samples == 2 || page.samples == 4; }

// Samples of more than 8 bits (but for a big palette's indexes) are made bytes a row at a time before
// they are stored.
bool PxImageTIF::UnpacksSamples(const Page& page) {
    return !page.rgbKind && !page.bigPalette && (page.bits == 16 || (page.samples >= 2 && page.bits > 8));
}

// The layouts the strip path can read; libtiff's RGBA reader judges the other RGB kinds itself.
bool PxImageTIF::CheckLayout(const Page& page) {
    if (page.rgbKind && !page.colourRows) return true;
    if (page.tiled && (page.tileWidth == 0 || page.tileLength == 0)) return Fail(kCorruptedTiles);
    if (page.colourRows) return true;
    if (page.bigPalette && page.bits > 24) return Fail("Too big palette to handle");
    // Several samples per pixel are read interleaved, one palette index at most among them; a
    // sample of 0 or more than 32 bits is no sample. The picture uses four samples at most: the
    // thousands a directory may claim would only cost unpacking time.
    if (page.bits == 0 || page.bits > 32 || page.samples == 0 || page.samples > kMaxSamples ||
        (page.samples > 1 && (page.Planar() || page.bigPalette)))
        return Fail(kCorrupted);
    if (uint64_t{page.bits} * page.samples > kMaxPixelBits) return Fail(kColourLayoutNotRead);
    return true;
}

// Before anything is allocated: a page with no stored byte inside the file is refused; then the
// picture and its alpha plane, which together must fit the memory cap; then what reading it takes
// beside them (and the passes its JPEG strips ask of libjpeg), which must fit beside them.
bool PxImageTIF::FitsTheMemory(TIFF* handle, PxFile* stream, const Page& page, uint32_t bpp) {
    if (!HasStoredBytes(handle, stream, page)) return Fail(kCorrupted);
    const uint64_t picture =
        SaturatingSum(SaturatingProduct(pxkit::PaddedRowBytes(page.width, bpp), page.height),
                      HasAlphaPlane(page) ? SaturatingProduct(page.width, page.height) : 0);
    if (!pxkit::FitsMemoryCap(page.width, page.height, bpp) || picture > PXIMAGE_MAX_MEMORY)
        return Fail("PxImageTIF can't create image");
    uint64_t coefficients = 0;
    if (!JpegScansFit(handle, stream, page, coefficients)) return false;
    const uint64_t work = SaturatingSum(WorkBytes(handle, page, bpp), coefficients);
    if (SaturatingSum(picture, work) > PXIMAGE_MAX_MEMORY + kFreeWork) return Fail(kTooMuchBeside);
    return true;
}

// The rows of a turned page's blocks: about kTurnBlockBytes, a multiple of eight, eight at least.
uint32_t PxImageTIF::TurnBlockRows(const Page& page, uint32_t bpp) {
    if (!page.turnsInBlocks) return 0;
    const uint64_t perRow = pxkit::PaddedRowBytes(page.width, bpp) + (HasAlphaPlane(page) ? page.width : 0);
    return static_cast<uint32_t>(
        std::min<uint64_t>(std::max<uint64_t>(kTurnBlockBytes / perRow / 8 * 8, 8), page.height));
}

// The memory reading the page takes beside its picture and alpha plane, at the most at any time.
uint64_t PxImageTIF::WorkBytes(TIFF* handle, const Page& page, uint32_t bpp) {
    const uint64_t alphaRow = HasAlphaPlane(page) ? 1 : 0;
    uint64_t work = 0;
    if (page.rgbKind && !page.colourRows) {
        // libtiff's RGBA reader: a band of whole strips or tiles, each decoded whole into its own buffer.
        const uint64_t unit = std::min(RgbaUnitRows(handle, page), uint64_t{page.height});
        work = SaturatingSum(SaturatingProduct(uint64_t{page.width} * 4, RgbaBandRows(page, unit)),
                             page.tiled ? TIFFTileSize64(handle) : TIFFStripSize64(handle));
    } else if (page.tiled) {
        // A tile, and the same made of the picture's pixels on its way to its place.
        work = SaturatingSum(
            TIFFTileSize64(handle),
            SaturatingProduct(pxkit::PaddedRowBytes(page.tileWidth, bpp) + alphaRow * page.tileWidth,
                              page.tileLength));
    } else {
        work = SaturatingSum(std::max<uint64_t>(page.line, TIFFScanlineSize64(handle)),
                             uint64_t{page.width} * page.samples);
    }
    const uint64_t pictureRow = pxkit::PaddedRowBytes(page.width, bpp) + alphaRow * page.width;
    if (page.Turns())  // a block of rows, or a second picture when the page is turned whole at the end
        work = SaturatingSum(
            work, SaturatingProduct(pictureRow, page.turnsInBlocks ? TurnBlockRows(page, bpp) : page.height));
    // These codecs decode a whole strip (or tile) before they hand out its first row.
    switch (page.compression) {
        case COMPRESSION_JBIG:
        case COMPRESSION_WEBP:
        case COMPRESSION_LERC:
        case COMPRESSION_PIXARLOG:
        case COMPRESSION_SGILOG:
        case COMPRESSION_SGILOG24:
            work = SaturatingSum(work, page.tiled ? TIFFTileSize64(handle) : TIFFStripSize64(handle));
            break;
        default:
            break;
    }
    return work;
}

// Whether any strip (or tile) of the page has a byte inside the file.
bool PxImageTIF::HasStoredBytes(TIFF* handle, PxFile* stream, const Page& page) {
    const int64_t fileSize = stream->Size();
    if (fileSize <= 0) return false;
    const auto size = static_cast<uint64_t>(fileSize);
    // Each strip's entry takes file bytes of its own, so no more strips than bytes need looking at.
    const uint64_t strips =
        std::min<uint64_t>(page.tiled ? TIFFNumberOfTiles(handle) : TIFFNumberOfStrips(handle), size);
    for (uint64_t i = 0; i < strips; ++i) {
        int error = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(handle, static_cast<uint32_t>(i), &error);
        const uint64_t count = TIFFGetStrileByteCountWithErr(handle, static_cast<uint32_t>(i), &error);
        if (error == 0 && offset < size && count > 0) return true;
    }
    return false;
}

// JPEG strips (or tiles) are weighed by the passes libjpeg makes over their blocks, every strip that
// points at a stream decoding it again, against passes for every block of the picture; a stream is
// read for its markers once, however many strips share it. coefficients: the most any strip's
// stream keeps while it is decoded.
bool PxImageTIF::JpegScansFit(TIFF* handle, PxFile* stream, const Page& page, uint64_t& coefficients) {
    if (page.compression != COMPRESSION_JPEG) return true;
    const int64_t size = stream->Size();
    const uint64_t pictureBlocks =
        SaturatingProduct((uint64_t{page.width} + 7) / 8 * ((uint64_t{page.height} + 7) / 8), page.samples);
    const uint64_t allowed =
        std::max(kFreeBlockVisits, SaturatingProduct(kScanPassesPerBlock, pictureBlocks));
    const uint64_t readable =
        SaturatingProduct(kMarkerReadsPerByte, static_cast<uint64_t>(std::max<int64_t>(size, 0)));
    const uint32_t rows = std::min(page.tiled ? page.tileLength : page.rowsPerStrip, page.height);
    const uint64_t strips = std::min<uint64_t>(
        page.tiled ? TIFFNumberOfTiles(handle) : TIFFNumberOfStrips(handle), static_cast<uint64_t>(size));
    std::unordered_map<uint64_t, JpegCost> costAt;  // by the offset of the stream
    uint64_t visits = 0, read = 0;
    for (uint64_t i = 0; i < strips; ++i) {
        int error = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(handle, static_cast<uint32_t>(i), &error);
        const uint64_t count = TIFFGetStrileByteCountWithErr(handle, static_cast<uint32_t>(i), &error);
        if (error != 0 || offset >= static_cast<uint64_t>(size)) continue;
        const auto [known, fresh] = costAt.try_emplace(offset);
        if (fresh) {
            ByteReader bytes(stream, offset, offset + std::min(count, static_cast<uint64_t>(size) - offset));
            known->second = JpegStreamCost(bytes, rows);
            read += bytes.BytesRead();
        }
        visits = SaturatingSum(visits, known->second.visits);
        coefficients = std::max(coefficients, known->second.coefficientBytes);
        if (visits > allowed || read > readable) return Fail(kScansTooCostly);
    }
    return true;
}

void PxImageTIF::ReadResolution(TIFF* handle) {
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(handle, TIFFTAG_RESOLUTIONUNIT, &unit);
    const auto toDpi = [unit](float value) {
        return unit == RESUNIT_CENTIMETER ? value * 2.54 + 0.5 : double{value};
    };
    float value = 0;
    int32_t dpi = 0;
    if (TIFFGetField(handle, TIFFTAG_XRESOLUTION, &value) && CutToInt(toDpi(value), dpi)) SetXDpi(dpi);
    if (TIFFGetField(handle, TIFFTAG_YRESOLUTION, &value) && CutToInt(toDpi(value), dpi)) SetYDpi(dpi);
    int32_t x = Props.XOffset, y = Props.YOffset;
    if (TIFFGetField(handle, TIFFTAG_XPOSITION, &value)) CutToInt(value, x);
    if (TIFFGetField(handle, TIFFTAG_YPOSITION, &value)) CutToInt(value, y);
    SetFrameOffset(x, y);
}

// The rows of the strips (or tiles) libtiff's RGBA reader decodes whole, and of the band of them it
// fills at a time: as many as kRasterBandBytes holds, one strip at least.
uint64_t PxImageTIF::RgbaUnitRows(TIFF* handle, const Page& page) {
    uint32_t unit = 0;
    if (!TIFFGetFieldDefaulted(handle, page.tiled ? TIFFTAG_TILELENGTH : TIFFTAG_ROWSPERSTRIP, &unit) ||
        unit == 0 || unit > page.height)
        unit = page.height;
    return unit;
}

uint64_t PxImageTIF::RgbaBandRows(const Page& page, uint64_t unit) {
    const uint64_t unitBytes = SaturatingProduct(uint64_t{page.width} * 4, unit);
    return std::min<uint64_t>(
        page.height, std::max<uint64_t>(kRasterBandBytes / std::max<uint64_t>(unitBytes, 1), 1) * unit);
}

bool PxImageTIF::ReadRgba(TIFF* handle, const Page& page, RowPlacer& placer) {
    char message[1024] = {};
    TIFFRGBAImage reader{};
    if (!TIFFRGBAImageOK(handle, message)) return Fail(kColourLayoutNotRead);
    if (!TIFFRGBAImageBegin(&reader, handle, 1, message)) return Fail(kCorrupted);
    const std::unique_ptr<TIFFRGBAImage, RgbaReaderEnd> ending(&reader);
    reader.req_orientation = StoredOrderRequest(page.orientation);
    // Whole strips (or rows of tiles) at a time: each is decoded once, and a stop request ends the
    // picture at the next band instead of after the whole of it.
    const auto band = static_cast<uint32_t>(RgbaBandRows(page, RgbaUnitRows(handle, page)));
    PxBytes raster = PxAllocZeroed(size_t{page.width} * band * 4);
    if (!raster) return Fail("No space for raster buffer");
    const auto* values = reinterpret_cast<const uint32_t*>(raster.get());
    for (uint32_t top = 0; top < page.height; top += band) {
        if (StopRequested()) return Fail("Cancelled");
        const uint32_t rows = std::min(band, page.height - top);
        reader.row_offset = static_cast<int>(top);
        if (!TIFFRGBAImageGet(&reader, reinterpret_cast<uint32_t*>(raster.get()), page.width, rows))
            return Fail(kCorrupted);
        // The request turns every band upside down, bottom stored row first, as image rows count.
        for (uint32_t i = 0; i < rows; ++i)
            StoreRgbaRow(values + size_t{rows - 1 - i} * page.width, page.width, placer.At(top + i));
    }
    placer.Flush();
    return true;
}

void PxImageTIF::StoreRgbaRow(const uint32_t* values, uint32_t width, const RowSpot& spot) {
    for (uint32_t x = 0; x < width; ++x) {
        spot.pixels[3 * x] = static_cast<uint8_t>(TIFFGetB(values[x]));
        spot.pixels[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(values[x]));
        spot.pixels[3 * x + 2] = static_cast<uint8_t>(TIFFGetR(values[x]));
        if (spot.alpha != nullptr) spot.alpha[x] = static_cast<uint8_t>(TIFFGetA(values[x]));
    }
}

// RGB of 8 or 16 bits and CMYK of 8 in planes of their own, read a row at a time, plane after plane:
// each sample goes as a byte to its place in the picture, the fourth (alpha, or black) to the alpha
// plane.
bool PxImageTIF::ReadColourPlanes(TIFF* handle, const Page& page, RowPlacer& placer) {
    std::vector<uint8_t> stored;
    RowBuffer(handle, page, stored);
    const size_t bytes = page.bits / 8;
    for (uint16_t plane = 0; plane < page.samples; ++plane) {
        const auto store = [&](uint32_t top, bool read) {
            if (!read) return;
            const RowSpot spot = placer.At(top);
            uint8_t* out = plane < 3 ? spot.pixels + (2 - plane) : spot.alpha;
            const size_t outStep = plane < 3 ? 3 : 1;
            for (uint32_t x = 0; x < page.width; ++x, out += outStep)
                *out = bytes == 2 ? SixteenToByte(stored.data() + 2 * x) : stored[x];
        };
        if (!ReadRows(
                handle, page, plane, [&](uint32_t) { return stored.data(); }, store))
            return false;
    }
    return true;
}

// A row of interleaved RGB (8 or 16 bits) or CMYK samples: the colours to blue, green and red, the
// fourth sample (alpha, or black) to the alpha plane.
void PxImageTIF::StoreColourRow(const Page& page, const uint8_t* data, const RowSpot& spot, uint32_t count) {
    const size_t bytes = page.bits / 8, step = bytes * page.samples;
    const auto byte = [bytes](const uint8_t* p) { return bytes == 2 ? SixteenToByte(p) : *p; };
    for (uint32_t x = 0; x < count; ++x, data += step) {
        uint8_t* bgr = spot.pixels + 3 * size_t{x};
        bgr[0] = byte(data + 2 * bytes);
        bgr[1] = byte(data + bytes);
        bgr[2] = byte(data);
        if (page.samples == 4) spot.alpha[x] = byte(data + 3 * bytes);
    }
}

// CMYK becomes RGB with the black of the alpha plane, which is then opaque; unassociated alpha is
// multiplied into the colours.
void PxImageTIF::FinishColourRows(const Page& page) {
    const bool cmyk = page.photometric == PHOTOMETRIC_SEPARATED;
    if (!cmyk && !page.separateAlpha) return;
    for (int32_t y = 0; y < GetHeight(); ++y) {
        uint8_t* row = GetRowPointer(y);
        uint8_t* alpha = GetAlphaPointer(0, y);
        for (int32_t x = 0; x < GetWidth(); ++x, row += 3) {
            const uint32_t a = alpha[x];
            for (int c = 0; c < 3; ++c)
                row[c] =
                    static_cast<uint8_t>(cmyk ? (255 - a) * (255u - row[c]) / 255 : (row[c] * a + 127) / 255);
            if (cmyk) alpha[x] = 255;
        }
    }
}
bool PxImageTIF::BuildPalette(TIFF* handle, Page& page) {
    const uint32_t b = std::min<uint32_t>(page.bits, 8);
    const uint32_t entries = page.bigPalette ? 1u << page.bits : 1u << b;
    page.palette = PxAllocZeroed(size_t{std::max(entries, 256u)} * sizeof(RGBQUAD));
    if (!page.palette) return Fail("Unable to allocate TIFF palette");
    RGBQUAD* palette = page.Palette();
    const bool minIsBlack = page.photometric == PHOTOMETRIC_MINISBLACK;
    if (page.photometric == PHOTOMETRIC_MINISWHITE || minIsBlack) {
        if (page.bits == 1) {
            palette[minIsBlack ? 1 : 0] = RGBQUAD{255, 255, 255, 0};
        } else {
            const uint32_t step = 255 / (entries - 1);
            for (uint32_t i = 0; i < entries; ++i) {
                const auto v = static_cast<uint8_t>(minIsBlack ? step * i : 255 - step * i);
                palette[i] = RGBQUAD{v, v, v, 0};
            }
        }
    } else if (uint16_t* red = nullptr, *green = nullptr, *blue = nullptr;
               page.photometric == PHOTOMETRIC_PALETTE &&
               TIFFGetField(handle, TIFFTAG_COLORMAP, &red, &green, &blue)) {
        // Old writers put 8-bit values into the 16-bit map: a map with no value above 255 is one of them.
        bool sixteen = page.bigPalette;
        for (uint32_t i = 0; i < entries && !sixteen; ++i)
            sixteen = red[i] > 255 || green[i] > 255 || blue[i] > 255;
        const auto channel = [sixteen](uint16_t v) {
            return static_cast<uint8_t>(sixteen ? v * 255u / 65535u : v & 0xFF);
        };
        for (uint32_t i = 0; i < entries; ++i)
            palette[i] = RGBQUAD{channel(blue[i]), channel(green[i]), channel(red[i]), 0};
    }
    if (!page.bigPalette) SetPaletteQuads(palette, entries);
    return true;
}

bool PxImageTIF::ReadStrips(TIFF* handle, Page& page, RowPlacer& placer) {
    if (!page.colourRows && !BuildPalette(handle, page)) return false;
    if (page.samples >= 2 && page.bits < 8 && !page.rgbKind)
        page.narrow = std::make_unique<NarrowSamples>(page.bits, page.samples, page.Lab());
    if (page.narrow || UnpacksSamples(page)) page.row8.resize(size_t{page.width} * page.samples);
    // Single-sample 16-bit strips are levelled row by row, then over the whole image; 8 means "row not
    // read" and never lowers the common level.
    if (UnpacksSamples(page) && !page.tiled && page.samples == 1) page.shifts.assign(page.height, 8);
    const bool read = page.colourRows && page.Planar() ? ReadColourPlanes(handle, page, placer)
                      : page.tiled                     ? ReadTiles(handle, page, placer)
                                                       : ReadStripRows(handle, page, placer);
    if (!read) return false;
    LevelSixteenBitRows(page);
    if (page.colourRows) FinishColourRows(page);
    return true;
}

// One stored row, as wide as libtiff writes it, and room for the narrow-sample reader's window.
void PxImageTIF::RowBuffer(TIFF* handle, const Page& page, std::vector<uint8_t>& row) {
    row.resize(std::max<uint64_t>(page.line, TIFFScanlineSize64(handle)) + kRowSlack);
}

// The rows of a page in strips (of one plane), one at a time as libtiff decodes them into the buffer
// into gives, each then handed to store with whether it could be read. A row that cannot be read
// ends the picture: the rows read so far stay, if there are any.
template <class Into, class Store>
bool PxImageTIF::ReadRows(TIFF* handle, const Page& page, uint16_t plane, Into&& into, Store&& store) {
    for (uint32_t top = 0; top < page.height; ++top) {
        if (top % 64 == 0 && StopRequested()) return Fail("Cancelled");
        const bool read = TIFFReadScanline(handle, into(top), top, plane) >= 0;
        store(top, read);
        if (!read) return top > 0 || Fail(kCorrupted);
    }
    return true;
}

// The rows of a page in strips. A row that needs no change is read straight into its place; a row
// that cannot be read is left blank, as the picture was made.
bool PxImageTIF::ReadStripRows(TIFF* handle, Page& page, RowPlacer& placer) {
    const uint64_t rowBytes = pxkit::PaddedRowBytes(page.width, static_cast<uint32_t>(GetBpp()));
    const bool inPlace = page.samples == 1 && !page.bigPalette && page.row8.empty() &&
                         static_cast<uint32_t>(GetBpp()) == page.bits &&
                         TIFFScanlineSize64(handle) <= rowBytes;
    std::vector<uint8_t> stored;
    if (!inPlace) RowBuffer(handle, page, stored);
    const auto into = [&](uint32_t top) { return inPlace ? placer.At(top).pixels : stored.data(); };
    const auto store = [&](uint32_t top, bool read) {
        const RowSpot spot = placer.At(top);
        if (read && !inPlace) StoreRow(page, stored.data(), spot, page.width, top);
        if (read) return;
        std::memset(spot.pixels, 0, rowBytes);
        if (spot.alpha != nullptr) std::memset(spot.alpha, 0, page.width);
    };
    if (!ReadRows(handle, page, 0, into, store)) return false;
    placer.Flush();
    return true;
}

// Tiles are decoded one at a time, made pixels of the picture in a block of their size and put in
// their place.
bool PxImageTIF::ReadTiles(TIFF* handle, Page& page, RowPlacer& placer) {
    const uint64_t tileBytes = TIFFTileSize64(handle);
    const uint64_t tileRow = TIFFTileRowSize64(handle);
    // Tiles are copied into their place a byte at a time, which tiles as wide as the format has them
    // (multiples of 16 pixels) always begin on.
    if (tileBytes == 0 || tileRow == 0 || tileRow * page.tileLength > tileBytes ||
        page.tileWidth * static_cast<uint64_t>(GetBpp()) % 8 != 0)
        return Fail(kCorruptedTiles);
    PxBytes tile = PxAllocZeroed(tileBytes + kRowSlack);
    PxImage block;
    if (!tile || !placer.MakeBlock(block, page.tileWidth, page.tileLength)) return Fail(kNoMemory);
    for (uint32_t ys = 0; ys < page.height; ys += page.tileLength) {
        if (StopRequested()) return Fail("Cancelled");
        const uint32_t rows = std::min(page.tileLength, page.height - ys);
        for (uint32_t xs = 0; xs < page.width; xs += page.tileWidth) {
            if (TIFFReadTile(handle, tile.get(), xs, ys, 0, 0) < 0) return Fail(kCorruptedTiles);
            const uint32_t width = std::min(page.tileWidth, page.width - xs);
            for (uint32_t i = 0; i < rows; ++i) {
                const auto y = static_cast<int32_t>(page.tileLength - 1 - i);
                const RowSpot spot{block.GetRowPointer(y),
                                   block.HasAlpha() ? block.GetAlphaPointer(0, y) : nullptr};
                StoreRow(page, tile.get() + i * tileRow, spot, width, ys + i);
            }
            placer.PlacePart(block, xs, ys, width, rows);
        }
    }
    return true;
}

// A row of 16-bit samples, or of several samples per pixel wider than a byte, as one byte per sample.
const uint8_t* PxImageTIF::SamplesToBytes(Page& page, const uint8_t* data, uint32_t count, uint32_t top) {
    uint8_t* out = page.row8.data();
    const uint32_t samples = count * page.samples;
    if (page.shifts.empty()) {
        UnpackSamples(out, data, samples, page.bits);
        return out;
    }
    // 16-bit grey: the row is scaled so that its brightest sample fills the byte.
    uint32_t highest = 0;
    for (uint32_t i = 0; i < samples; ++i) {
        uint16_t v = 0;
        std::memcpy(&v, data + 2 * size_t{i}, 2);
        highest = std::max<uint32_t>(highest, v);
    }
    const auto s = static_cast<uint8_t>(std::countl_zero(static_cast<uint8_t>(highest >> 8)));
    page.shifts[top] = s;
    for (uint32_t i = 0; i < samples; ++i) {
        uint16_t v = 0;
        std::memcpy(&v, data + 2 * size_t{i}, 2);
        out[i] = static_cast<uint8_t>(v >> (8u - s));
    }
    return out;
}

void PxImageTIF::StoreRow(Page& page, const uint8_t* data, const RowSpot& spot, uint32_t count,
                          uint32_t top) {
    if (page.colourRows) return StoreColourRow(page, data, spot, count);
    uint32_t bits = page.bits;
    size_t step = page.samples;
    if (page.narrow) {
        if (page.narrow->HasColours()) return page.narrow->Colour(spot.pixels, spot.alpha, data, count);
        page.narrow->Widen(page.row8.data(), data, count);
        data = page.row8.data();
        step = page.narrow->UsedSamples();
        bits = 8;
    } else if (!page.row8.empty()) {
        data = SamplesToBytes(page, data, count, top);
        bits = 8;
    }
    if (page.samples >= 3) {
        page.Lab().Row(data, step, count, spot.pixels);
        if (page.samples == 4)
            for (uint32_t x = 0; x < count; ++x) spot.alpha[x] = data[x * step + 3];
    } else if (page.samples == 2) {
        PackIndexes(spot.pixels, data, 2, count, static_cast<uint32_t>(GetBpp()));
        for (uint32_t x = 0; x < count; ++x) spot.alpha[x] = data[2 * x + 1];
    } else if (page.bigPalette) {
        ExpandPaletteSamples(spot.pixels, data, count, bits, page.Palette());
    } else if (static_cast<uint32_t>(GetBpp()) == bits) {
        std::memcpy(spot.pixels, data, (size_t{bits} * count + 7) / 8);
    } else {
        UnpackSamples(spot.pixels, data, count, bits);
    }
}

// Each 16-bit row was scaled by its own brightest sample; the rows scaled more than the least-scaled
// one are brought down to its level, so the whole image is scaled by the brightest row's maximum. A
// page turned into place has its stored rows as columns.
void PxImageTIF::LevelSixteenBitRows(const Page& page) {
    if (page.shifts.empty()) return;
    const uint8_t level = *std::min_element(page.shifts.begin(), page.shifts.end());
    if (!page.turnsInBlocks) {
        for (uint32_t top = 0; top < page.height; ++top) {
            if (page.shifts[top] <= level) continue;
            uint8_t* row = GetRowPointer(static_cast<int32_t>(page.height - 1 - top));
            for (uint32_t x = 0; x < page.width; ++x)
                row[x] = static_cast<uint8_t>(row[x] >> (page.shifts[top] - level));
        }
        return;
    }
    std::vector<uint8_t> extra(page.height);
    for (uint32_t x = 0; x < page.height; ++x)
        extra[x] =
            static_cast<uint8_t>(page.shifts[page.CounterClockwise() ? x : page.height - 1 - x] - level);
    if (std::all_of(extra.begin(), extra.end(), [](uint8_t e) { return e == 0; })) return;
    for (int32_t y = 0; y < GetHeight(); ++y) {
        uint8_t* row = GetRowPointer(y);
        for (uint32_t x = 0; x < page.height; ++x) row[x] = static_cast<uint8_t>(row[x] >> extra[x]);
    }
}

// Turns the stored picture upright: orientation 6 (row 0 on the right, column 0 at the top) needs a
// clockwise quarter turn, 8 a counter-clockwise one; 5 and 7 add a mirror. Alpha moves along. A page
// turned into place as it was read needs only its mirror.
bool PxImageTIF::ApplyOrientation(const Page& page) {
    if (page.turnsInBlocks)
        return page.orientation == ORIENTATION_LEFTTOP || page.orientation == ORIENTATION_RIGHTBOT
                   ? MirrorLeftRight()
                   : true;
    switch (page.orientation) {
        case ORIENTATION_TOPRIGHT:
            return MirrorLeftRight();
        case ORIENTATION_BOTRIGHT:
            return FlipTopBottom() && MirrorLeftRight();
        case ORIENTATION_BOTLEFT:
            return FlipTopBottom();
        case ORIENTATION_LEFTTOP:
            return RotateRight() && MirrorLeftRight();
        case ORIENTATION_RIGHTTOP:
            return RotateRight();
        case ORIENTATION_RIGHTBOT:
            return RotateLeft() && MirrorLeftRight();
        case ORIENTATION_LEFTBOT:
            return RotateLeft();
        default:
            return true;
    }
}

// ---- encoding ----

void PxImageTIF::CloseKeptHandle() {
    if (KeptHandle != nullptr) TIFFClose(KeptHandle);
    KeptHandle = nullptr;
    Multipage = false;
    PageCount = 0;
}

bool PxImageTIF::Encode(PxFile* stream, bool append) {
    if (RejectEncode(stream)) return false;
    if (KeptHandle == nullptr) {
        // An empty stream gets a new file: appending would first try to read a header from it,
        // which a write-only file stream takes as an error.
        KeptHandle = OpenTiffStream(stream, stream->Size() > 0 ? "a" : "w");
        if (KeptHandle == nullptr) return Fail("initialization fail");
    }
    Multipage = Multipage || append || PageCount > 0;
    ++PageCount;
    const char* failure = nullptr;
    if (!EncodeBody(KeptHandle, Multipage, PageCount, PageCount)) failure = "Error saving TIFF file";
    // The directory is written here, not left to closing, so that a failed write is reported.
    else if (!TIFFWriteDirectory(KeptHandle))
        failure = append ? "Error saving TIFF directory" : "Error saving TIFF file";
    if (failure != nullptr || !append) CloseKeptHandle();
    if (failure != nullptr) return Fail(failure);
    return true;
}

bool PxImageTIF::EncodeBody(TIFF* handle, bool multipage, uint32_t page, uint32_t pageCount) {
    const uint32_t bitCount = GetBpp() == 24 && HasAlpha() ? 32 : static_cast<uint32_t>(GetBpp());
    uint32_t samples = bitCount == 32 ? 4 : bitCount == 24 ? 3 : 1;
    const uint32_t bits = bitCount / samples;
    uint16_t photometric = PHOTOMETRIC_RGB;
    if (bitCount == 1) {
        photometric = PHOTOMETRIC_MINISWHITE;
        // Min-is-white wants the lighter colour at index 0: the image is changed to match, keeping its look.
        RGBQUAD* palette = GetPalette();
        if (CompareLuminance(&palette[0].rgbBlue, &palette[1].rgbBlue) < 0) {
            std::swap(palette[0], palette[1]);
            for (int32_t y = 0; y < GetHeight(); ++y) {
                uint8_t* row = GetRowPointer(y);
                for (int32_t i = 0; i < GetRowBytes(); ++i) row[i] = static_cast<uint8_t>(~row[i]);
            }
        }
    } else if (bitCount <= 8) {
        // A palette that is the grey ramp of its depth is written as grey, which readers show the same.
        const uint32_t step = 255 / ((1u << bitCount) - 1);
        const RGBQUAD* palette = GetPalette();
        bool grey = true;
        for (uint32_t i = 0; i < (1u << bitCount) && grey; ++i) {
            const auto v = static_cast<uint8_t>(i * step);
            grey = palette[i].rgbRed == v && palette[i].rgbGreen == v && palette[i].rgbBlue == v;
        }
        photometric = grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE;
        if (bitCount == 8 && HasAlpha()) samples = 2;
    }
    TIFFSetField(handle, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(GetWidth()));
    TIFFSetField(handle, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(GetHeight()));
    TIFFSetField(handle, TIFFTAG_SAMPLESPERPIXEL, static_cast<int>(samples));
    TIFFSetField(handle, TIFFTAG_BITSPERSAMPLE, static_cast<int>(bits));
    TIFFSetField(handle, TIFFTAG_PHOTOMETRIC, static_cast<int>(photometric));
    TIFFSetField(handle, TIFFTAG_PLANARCONFIG, static_cast<int>(PLANARCONFIG_CONTIG));
    TIFFSetField(handle, TIFFTAG_ORIENTATION, static_cast<int>(ORIENTATION_TOPLEFT));
    uint32_t rowsPerStrip = TIFFDefaultStripSize(handle, std::numeric_limits<uint32_t>::max());
    TIFFSetField(handle, TIFFTAG_RESOLUTIONUNIT, static_cast<int>(RESUNIT_INCH));
    TIFFSetField(handle, TIFFTAG_XRESOLUTION, static_cast<double>(GetXDpi()));
    TIFFSetField(handle, TIFFTAG_YRESOLUTION, static_cast<double>(GetYDpi()));
    if (multipage) {
        char name[32];
        std::snprintf(name, sizeof name, "Page %u", page);
        TIFFSetField(handle, TIFFTAG_SUBFILETYPE, static_cast<uint32_t>(FILETYPE_PAGE));
        TIFFSetField(handle, TIFFTAG_PAGENUMBER, static_cast<int>(page), static_cast<int>(pageCount));
        TIFFSetField(handle, TIFFTAG_PAGENAME, name);
    } else {
        TIFFSetField(handle, TIFFTAG_SUBFILETYPE, uint32_t{0});
    }
    if (photometric == PHOTOMETRIC_PALETTE) {
        uint16_t red[256] = {}, green[256] = {}, blue[256] = {};
        const RGBQUAD* palette = GetPalette();
        for (int32_t i = 0; i < GetPaletteSize(); ++i) {
            red[i] = static_cast<uint16_t>(palette[i].rgbRed * 65535u / 255u);
            green[i] = static_cast<uint16_t>(palette[i].rgbGreen * 65535u / 255u);
            blue[i] = static_cast<uint16_t>(palette[i].rgbBlue * 65535u / 255u);
        }
        TIFFSetField(handle, TIFFTAG_COLORMAP, red, green, blue);
    }
    uint32_t compression = GetFormatOptions(PXIMAGE_FORMAT_TIF);
    if (compression == 0)
        compression = bitCount == 1   ? COMPRESSION_CCITTFAX4
                      : bitCount <= 8 ? COMPRESSION_LZW
                                      : COMPRESSION_JPEG;
    TIFFSetField(handle, TIFFTAG_COMPRESSION, static_cast<int>(compression));
    if (compression == COMPRESSION_LZW && bits >= 8)
        TIFFSetField(handle, TIFFTAG_PREDICTOR, static_cast<int>(PREDICTOR_HORIZONTAL));
    if (compression == COMPRESSION_JPEG) {
        TIFFSetField(handle, TIFFTAG_JPEGQUALITY, static_cast<int>(static_cast<uint8_t>(GetQuality())));
        rowsPerStrip = (rowsPerStrip + 7) / 8 * 8;
    }
    TIFFSetField(handle, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    return WriteRows(handle, samples);
}

bool PxImageTIF::WriteRows(TIFF* handle, uint32_t samples) {
    const int32_t width = GetWidth();
    PxBytes buffer = PxAllocZeroed(std::max<size_t>(Book.RowBytes, size_t(width) * 4));
    if (!buffer) return false;
    uint8_t* out = buffer.get();
    for (int32_t y = GetHeight() - 1; y >= 0; --y) {
        const uint8_t* row = GetRowPointer(y);
        const uint8_t* alpha = GetAlphaPointer(0, y);
        if (samples == 2 || samples == 4) {
            for (int32_t x = 0; x < width; ++x) {
                uint8_t* p = out + x * samples;
                if (samples == 2) {
                    p[0] = row[x];
                } else {
                    p[0] = row[3 * x + 2];
                    p[1] = row[3 * x + 1];
                    p[2] = row[3 * x];
                }
                p[samples - 1] = alpha[x];
            }
        } else {
            std::memcpy(out, row, Book.RowBytes);
            if (samples == 3) SwapRedBlue(out, static_cast<uint32_t>(width) * 3);
        }
        if (TIFFWriteScanline(handle, out, static_cast<uint32_t>(GetHeight() - 1 - y), 0) < 0) return false;
    }
    return true;
}

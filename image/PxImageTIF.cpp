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

namespace {

// libtiff's own allocations: a strip's compressed bytes, its tables.
constexpr uint64_t kMaxWorkBuffer = 2 * PXIMAGE_MAX_MEMORY;
// A band of rows decoded beside the picture (a row of tiles, or the RGBA reader's rows and the strip
// or tile it decodes them from): rows are read a band at a time so that the work buffers stay small
// beside the picture however the file lays its rows out. A layout that needs more is refused.
constexpr uint64_t kMaxBandBytes = uint64_t{64} << 20;

// Samples per pixel the strip path reads.
constexpr uint16_t kMaxSamples = 16;

constexpr const char* kCorrupted = "Corrupted TIFF file!";
constexpr const char* kTooSmallForItsPicture = "TIFF file too small for the picture it declares";
constexpr const char* kTooSmallForItsScans = "TIFF file too small for the decoding its JPEG strips ask";
constexpr const char* kStripTooLarge = "TIFF strip or tile too large to decode at once";
constexpr const char* kColourLayoutNotRead = "TIFF colour layout not supported";

// What the JPEG strips of a file may make libjpeg do grows with the file's size, as for a JPEG file:
// a Huffman-coded block costs at least a bit in the scan that first codes it, and each further scan
// passes over the blocks of its components again, whether its data is there or not. A strip's bytes
// are decoded once for every strip that points at them, so that is how often its scans count. Any
// file may ask for as many passes as an ordinary page needs.
constexpr uint64_t kFreeBlockVisits = 4'000'000;
constexpr uint64_t kBlockVisitsPerByte = 64;
// The strips' JPEG markers are read to count their scans; strips whose bytes overlap would have
// them read again, which a file may ask only so many times over.
constexpr uint64_t kMarkerReadsPerByte = 4;

// The most picture bytes one stored byte may stand for. A compression whose own bound decodes quickly
// keeps it: a fax code spends one bit on a blank row (65536 pixels at the widest), TIFF's LZW clears
// its table when full, which keeps a blank picture near 1366 bytes to the byte, and PackBits repeats a
// byte at most 128 times for two. Uncompressed strips hold their rows byte for byte; a file cut short
// keeps the rows it holds, but one holding less than a sixteenth of its picture is refused. zstd and
// LZMA reach tens of thousands on a blank picture, more than they unpack in the time a thumbnail may
// take: they, and deflate, JPEG and the rest, are held to deflate's own bound.
uint64_t MaxExpansion(uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE:
            return 16;
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
            return 65536;
        case COMPRESSION_LZW:
            return 1366;
        case COMPRESSION_PACKBITS:
            return 64;
        default:
            return 1032;
    }
}

// a x b, or the largest value when the product does not fit: a directory may claim any size.
uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
    uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<uint64_t>::max() : product;
}

uint64_t SaturatingSum(uint64_t a, uint64_t b) {
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint64_t>::max() : sum;
}

// What a file of that many bytes may ask for: the free part, or perByte for each of its bytes.
uint64_t Allowance(uint64_t free, uint64_t perByte, int64_t bytes) {
    return std::max(free, SaturatingProduct(perByte, static_cast<uint64_t>(std::max<int64_t>(bytes, 0))));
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
        const auto up = [](uint64_t a, uint64_t b) { return (a + b - 1) / b; };
        uint64_t perMcu = 0;
        for (const uint8_t id : ids)
            for (const auto& [cid, h, v] : components)
                if (cid == id) {
                    if (ids.size() == 1)
                        return up(up(uint64_t{width} * h, maxH), 8) * up(up(uint64_t{height} * v, maxV), 8);
                    perMcu += uint64_t{h} * v;
                }
        return up(width, 8u * maxH) * up(height, 8u * maxV) * perMcu;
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

// The blocks libjpeg passes over to decode one JPEG stream, scan by scan: its markers are walked and
// the coded data between them skipped. A stream that is no JPEG costs nothing here (libjpeg refuses it).
uint64_t JpegBlockVisits(ByteReader& in, uint32_t stripRows) {
    uint8_t byte = 0;
    if (!in.Get(byte) || byte != 0xFF || !in.Get(byte) || byte != 0xD8) return 0;
    JpegFrame frame;
    uint64_t visits = 0;
    uint8_t marker = 0;
    while (in.Get(byte)) {
        if (byte != 0xFF) continue;  // coded data
        do {
            if (!in.Get(marker)) return visits;
        } while (marker == 0xFF);
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9) break;
        const uint16_t length = ReadBe16(in);
        if (length < 2) break;
        const uint64_t start = in.BytesRead();
        if (IsFrameMarker(marker)) ReadFrame(in, stripRows, frame);
        if (marker == 0xDA) visits = SaturatingSum(visits, frame.ScanBlocks(ReadScanIds(in)));
        const uint64_t used = in.BytesRead() - start;
        if (used < length - 2u && !in.Skip(length - 2u - used)) break;
    }
    return visits;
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

}  // namespace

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
    bool rgbKind = false;         // 24-bit: libtiff's RGBA reader, or rows of RGB or CMYK samples
    bool colourRows = false;      // RGB or CMYK samples in strips, read row by row
    bool separateAlpha = false;   // a fourth RGB sample is alpha not yet multiplied into the colours
    bool bigPalette = false;      // palette of more than 8 bits per sample, expanded to 24 bpp
    uint64_t line = 0;            // bytes of one stored row
    PxBytes palette;              // RGBQUAD entries
    std::vector<uint8_t> row8;    // a row of 16-bit samples cut to 8 bits
    std::vector<uint8_t> shifts;  // per image row: the shift that row's 16-bit samples got
    std::unique_ptr<LabToSrgb> lab;  // made for the first Lab row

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
    if (bits == 1 || bits == 2 || bits == 4) {
        // Whole bytes of samples: each sample is a shift and a mask.
        const uint32_t perByteShift = std::countr_zero(8 / bits), last = (8 / bits) - 1,
                       mask = (1u << bits) - 1;
        for (uint32_t i = 0; i < count; ++i)
            destination[i] =
                static_cast<uint8_t>((source[i >> perByteShift] >> (8 - bits - bits * (i & last))) & mask);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t value = SampleAt(source, i, bits);
        destination[i] = static_cast<uint8_t>(bits <= 8 ? value : value >> (bits - 8));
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
    if (!FitsItsData(handle, stream, page, bpp)) return false;
    if (StopRequested()) return Fail("Cancelled");
    if (!Create(page.width, page.height, bpp, PXIMAGE_FORMAT_TIF))
        return Fail("PxImageTIF can't create image");
    if (HasAlphaPlane(page) && !CreateAlpha()) return Fail("PxImageTIF can't allocate memory");
    ReadResolution(handle);
    SetFormatOptions(page.compression, PXIMAGE_FORMAT_TIF);
    if (!(page.rgbKind ? ReadRgba(handle, page) : ReadStrips(handle, page))) return false;
    return ApplyOrientation(page.orientation);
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
    // Old-style JPEG data is left to the RGBA reader, which libtiff's support for it is made for.
    page.colourRows = (rgb || cmyk) && !page.tiled && page.compression != COMPRESSION_OJPEG;
    page.separateAlpha = rgb && page.samples == 4 && extras > 0 && kinds[0] == EXTRASAMPLE_UNASSALPHA;
    page.line = (uint64_t{page.bits} * page.width * page.samples + 7) / 8;
}

bool PxImageTIF::HasAlphaPlane(const Page& page) { return page.samples == 2 || page.samples == 4; }

// Samples that are not a byte each (16-bit ones, or several samples of another width) are made bytes
// a row at a time before they are stored.
bool PxImageTIF::UnpacksSamples(const Page& page) {
    return !page.rgbKind && ((page.bits == 16 && !page.bigPalette) || (page.samples >= 2 && page.bits != 8));
}

// The layouts the strip path can read; libtiff's RGBA reader judges the RGB kinds itself.
bool PxImageTIF::CheckLayout(const Page& page) {
    if (page.rgbKind) return true;
    if (page.bigPalette && page.bits > 24) return Fail("Too big palette to handle");
    // Several samples per pixel are read interleaved, one palette index at most among them; a
    // sample of 0 or more than 32 bits is no sample. The picture uses four samples at most: the
    // thousands a directory may claim would only cost unpacking time.
    const bool interleaved = page.samples == 1 || (page.planar == PLANARCONFIG_CONTIG && !page.bigPalette);
    if (page.bits == 0 || page.bits > 32 || page.samples == 0 || page.samples > kMaxSamples || !interleaved)
        return Fail("Corrupted TIFF file!");
    if (page.tiled && (page.tileWidth == 0 || page.tileLength == 0))
        return Fail("Corrupted tiled TIFF file!");
    return true;
}

// The bytes that making the page's picture writes, step after step: libtiff's RGBA raster or the
// samples unpacked to a byte each, the picture itself at `bpp` and its alpha plane, and the picture
// and alpha plane once more when the page is stored turned or mirrored. Each grows with the pixels,
// whatever the samples cost: 1-bit samples of a kind read as a byte a pixel, an alpha plane beside a
// 1-bit page, a quarter turn of a page that decodes in no time.
uint64_t PxImageTIF::BytesMade(const Page& page, uint32_t bpp) {
    const uint64_t pixels = SaturatingProduct(page.width, page.height);
    const uint64_t picture = SaturatingProduct(pxkit::PaddedRowBytes(page.width, bpp), page.height);
    const uint64_t upright = SaturatingSum(picture, HasAlphaPlane(page) ? pixels : 0);
    uint64_t made = upright;
    if (page.orientation > ORIENTATION_TOPLEFT && page.orientation <= ORIENTATION_LEFTBOT)
        made = SaturatingSum(made, upright);
    if (page.rgbKind && !page.colourRows) made = SaturatingSum(made, SaturatingProduct(pixels, 4));
    if (UnpacksSamples(page)) made = SaturatingSum(made, SaturatingProduct(pixels, page.samples));
    return made;
}

// The fewest stored bytes that can expand to the page: to its samples as stored, or to what is made
// of them where that is more, since the memory and the work follow what is made.
uint64_t PxImageTIF::StoredBytesNeeded(const Page& page, uint32_t bpp) {
    const uint64_t rowBits = SaturatingProduct(uint64_t{page.bits} * page.samples, page.width);
    const uint64_t samples = SaturatingProduct(rowBits / 8 + (rowBits % 8 != 0), page.height);
    return std::max(samples, BytesMade(page, bpp)) / MaxExpansion(page.compression) + 1;
}

// The bytes of the page's strips (or tiles) that lie inside the file, each counted once: strips that
// share their bytes hold them only once.
uint64_t PxImageTIF::StoredBytes(TIFF* handle, PxFile* stream, const Page& page) {
    const int64_t fileSize = stream->Size();
    if (fileSize <= 0) return 0;
    const auto size = static_cast<uint64_t>(fileSize);
    // Each strip's entry takes file bytes of its own, so no more strips than bytes need looking at.
    const uint64_t strips =
        std::min<uint64_t>(page.tiled ? TIFFNumberOfTiles(handle) : TIFFNumberOfStrips(handle), size);
    std::vector<std::pair<uint64_t, uint64_t>> ranges;  // [start, end) inside the file
    for (uint64_t i = 0; i < strips; ++i) {
        int error = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(handle, static_cast<uint32_t>(i), &error);
        const uint64_t count = TIFFGetStrileByteCountWithErr(handle, static_cast<uint32_t>(i), &error);
        if (error == 0 && offset < size && count > 0)
            ranges.emplace_back(offset, offset + std::min(count, size - offset));
    }
    std::sort(ranges.begin(), ranges.end());
    uint64_t stored = 0, covered = 0;  // covered: the end of the bytes counted so far
    for (const auto& [start, end] : ranges) {
        if (end > covered) stored += end - std::max(start, covered);
        covered = std::max(covered, end);
    }
    return stored;
}

// Before anything is allocated: a page with no stored byte inside the file, a picture above the memory
// cap, and one larger than its stored bytes could expand to are refused.
bool PxImageTIF::FitsItsData(TIFF* handle, PxFile* stream, const Page& page, uint32_t bpp) {
    const uint64_t stored = StoredBytes(handle, stream, page);
    if (stored == 0) return Fail(kCorrupted);
    if (!pxkit::FitsMemoryCap(page.width, page.height, bpp) ||
        (HasAlphaPlane(page) && !pxkit::FitsMemoryCap(page.width, page.height, 8)))
        return Fail("PxImageTIF can't create image");
    if (stored < StoredBytesNeeded(page, bpp)) return Fail(kTooSmallForItsPicture);
    return JpegScansFit(handle, stream, page);
}

// JPEG strips (or tiles) are weighed by the passes libjpeg makes over their blocks, every strip that
// points at a stream decoding it again; a stream is read for its markers once, however many strips
// share it.
bool PxImageTIF::JpegScansFit(TIFF* handle, PxFile* stream, const Page& page) {
    if (page.compression != COMPRESSION_JPEG) return true;
    const int64_t size = stream->Size();
    const uint64_t allowed = Allowance(kFreeBlockVisits, kBlockVisitsPerByte, size);
    const uint64_t readable = Allowance(0, kMarkerReadsPerByte, size);
    const uint32_t rows = std::min(page.tiled ? page.tileLength : page.rowsPerStrip, page.height);
    const uint64_t strips = std::min<uint64_t>(
        page.tiled ? TIFFNumberOfTiles(handle) : TIFFNumberOfStrips(handle), static_cast<uint64_t>(size));
    std::unordered_map<uint64_t, uint64_t> visitsAt;  // by the offset of the stream
    uint64_t visits = 0, read = 0;
    for (uint64_t i = 0; i < strips; ++i) {
        int error = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(handle, static_cast<uint32_t>(i), &error);
        const uint64_t count = TIFFGetStrileByteCountWithErr(handle, static_cast<uint32_t>(i), &error);
        if (error != 0 || offset >= static_cast<uint64_t>(size)) continue;
        const auto [known, fresh] = visitsAt.try_emplace(offset, 0);
        if (fresh) {
            ByteReader bytes(stream, offset, offset + std::min(count, static_cast<uint64_t>(size) - offset));
            known->second = JpegBlockVisits(bytes, rows);
            read += bytes.BytesRead();
        }
        visits = SaturatingSum(visits, known->second);
        if (visits > allowed || read > readable) return Fail(kTooSmallForItsScans);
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

bool PxImageTIF::ReadRgba(TIFF* handle, const Page& page) {
    if (page.colourRows) return ReadColourRows(handle, page);
    char message[1024] = {};
    TIFFRGBAImage reader{};
    if (!TIFFRGBAImageOK(handle, message)) return Fail(kColourLayoutNotRead);
    if (!TIFFRGBAImageBegin(&reader, handle, 1, message)) return Fail(kCorrupted);
    const std::unique_ptr<TIFFRGBAImage, RgbaReaderEnd> ending(&reader);
    reader.req_orientation = StoredOrderRequest(page.orientation);
    // Whole strips (or rows of tiles) at a time, as many as a band holds: each is decoded once, and a
    // stop request ends the picture at the next band instead of after the whole of it. The reader
    // decodes a whole strip or tile into a buffer of its own, so one beyond a band is refused.
    uint32_t unit = 0;
    if (!TIFFGetFieldDefaulted(handle, page.tiled ? TIFFTAG_TILELENGTH : TIFFTAG_ROWSPERSTRIP, &unit) ||
        unit == 0 || unit > page.height)
        unit = page.height;
    const uint64_t rowBytes = uint64_t{page.width} * 4;
    const uint64_t decoded = page.tiled ? TIFFTileSize64(handle) : TIFFStripSize64(handle);
    if (decoded > kMaxBandBytes || rowBytes * unit > kMaxBandBytes) return Fail(kStripTooLarge);
    const auto band =
        static_cast<uint32_t>(std::min<uint64_t>(page.height, kMaxBandBytes / (rowBytes * unit) * unit));
    PxBytes raster = PxAllocZeroed(size_t{page.width} * band * 4);
    if (!raster) return Fail("No space for raster buffer");
    auto* values = reinterpret_cast<uint32_t*>(raster.get());
    for (uint32_t top = 0; top < page.height; top += band) {
        if (StopRequested()) return Fail("Cancelled");
        const uint32_t rows = std::min(band, page.height - top);
        reader.row_offset = static_cast<int>(top);
        if (!TIFFRGBAImageGet(&reader, values, page.width, rows)) return Fail("Corrupted TIFF file!");
        // The request turns every band upside down, bottom stored row first, as image rows count.
        StoreRgbaRows(values, page.width, rows, static_cast<int32_t>(page.height - top - rows));
    }
    return true;
}

// RGB of 8 or 16 bits and CMYK of 8, in strips of any height, read a row at a time (plane after plane
// when the samples lie in planes of their own): the picture is all the memory it takes, however
// large a strip. Each sample goes as a byte to its place in the picture, the fourth (alpha, or
// black) to the alpha plane; then the colours are finished as libtiff's RGBA reader gives them.
bool PxImageTIF::ReadColourRows(TIFF* handle, const Page& page) {
    std::vector<uint8_t> stored;
    if (!RowBuffer(handle, page, stored)) return false;
    const bool planar = page.planar == PLANARCONFIG_SEPARATE;
    const uint16_t planes = planar ? page.samples : 1, perPlane = planar ? 1 : page.samples;
    const size_t bytes = page.bits / 8;
    for (uint16_t plane = 0; plane < planes; ++plane) {
        const auto store = [&](int32_t y) {
            for (uint16_t k = 0; k < perPlane; ++k) {
                const uint16_t sample = planar ? plane : k;
                uint8_t* out = sample < 3 ? GetRowPointer(y) + (2 - sample) : GetAlphaPointer(0, y);
                const size_t outStep = sample < 3 ? 3 : 1;
                const uint8_t* in = stored.data() + k * bytes;
                const size_t inStep = perPlane * bytes;
                for (uint32_t x = 0; x < page.width; ++x, in += inStep, out += outStep)
                    *out = bytes == 2 ? SixteenToByte(in) : *in;
            }
        };
        if (!ReadRows(handle, page, stored.data(), store, plane)) return false;
    }
    FinishColourRows(page);
    return true;
}

// CMYK becomes RGB with the black of the alpha plane, which is then opaque; unassociated alpha is
// multiplied into the colours.
void PxImageTIF::FinishColourRows(const Page& page) {
    const bool cmyk = page.photometric == PHOTOMETRIC_SEPARATED;
    if (!cmyk && !page.separateAlpha) return;
    for (int32_t y = 0; y < GetHeight(); ++y) {
        uint8_t* row = GetRowPointer(y);
        uint8_t* alpha = GetAlphaPointer(0, y);
        for (uint32_t x = 0; x < page.width; ++x, row += 3) {
            const uint32_t a = alpha[x];
            for (int c = 0; c < 3; ++c)
                row[c] =
                    static_cast<uint8_t>(cmyk ? (255 - a) * (255u - row[c]) / 255 : (row[c] * a + 127) / 255);
            if (cmyk) alpha[x] = 255;
        }
    }
}

void PxImageTIF::StoreRgbaRows(const uint32_t* values, uint32_t width, uint32_t rows, int32_t firstRow) {
    for (uint32_t y = 0; y < rows; ++y) {
        uint8_t* row = GetRowPointer(firstRow + static_cast<int32_t>(y));
        uint8_t* alpha = GetAlphaPointer(0, firstRow + static_cast<int32_t>(y));
        const uint32_t* v = values + size_t{y} * width;
        for (uint32_t x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>(TIFFGetB(v[x]));
            row[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(v[x]));
            row[3 * x + 2] = static_cast<uint8_t>(TIFFGetR(v[x]));
            if (alpha != nullptr) alpha[x] = static_cast<uint8_t>(TIFFGetA(v[x]));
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

bool PxImageTIF::ReadStrips(TIFF* handle, Page& page) {
    if (!BuildPalette(handle, page)) return false;
    if (UnpacksSamples(page)) {
        page.row8.resize(size_t{page.width} * page.samples);
        // Single-sample 16-bit strips are levelled row by row, then over the whole image; 8 means
        // "row not read" and never lowers the common level.
        if (!page.tiled && page.samples == 1) page.shifts.assign(page.height, 8);
    }
    if (page.tiled) {
        if (!ReadTiles(handle, page)) return false;
    } else {
        std::vector<uint8_t> stored;
        if (!RowBuffer(handle, page, stored)) return false;
        const auto store = [&](int32_t y) { StoreRow(page, stored.data(), y); };
        if (!ReadRows(handle, page, stored.data(), store)) return false;
    }
    LevelSixteenBitRows(page);
    return true;
}

// One stored row, as wide as libtiff writes it.
bool PxImageTIF::RowBuffer(TIFF* handle, const Page& page, std::vector<uint8_t>& row) {
    const uint64_t bytes = std::max<uint64_t>(page.line, TIFFScanlineSize64(handle));
    if (bytes > kMaxBandBytes) return Fail("PxImageTIF can't allocate memory");
    row.resize(bytes);
    return true;
}

// The rows of a page in strips (of one plane), one at a time as libtiff decodes them, each handed to
// store with its image row. A row that cannot be read ends the picture: the rows read so far stay, if
// there are any.
template <class Store>
bool PxImageTIF::ReadRows(TIFF* handle, const Page& page, uint8_t* stored, Store&& store, uint16_t plane) {
    for (uint32_t top = 0; top < page.height; ++top) {
        if (top % 64 == 0 && StopRequested()) return Fail("Cancelled");
        if (TIFFReadScanline(handle, stored, top, plane) < 0) {
            if (top == 0) return Fail(kCorrupted);
            break;
        }
        // Stored rows run top down; image row 0 is the bottom one.
        store(static_cast<int32_t>(page.height - 1 - top));
    }
    return true;
}

// Tiles cannot be decoded in part: a row of them at a time goes through a band of whole rows.
bool PxImageTIF::ReadTiles(TIFF* handle, Page& page) {
    const uint32_t rows = std::min(page.tileLength, page.height);
    const uint64_t bandBytes = page.line * rows;
    const uint64_t tileBytes = TIFFTileSize64(handle);
    if (tileBytes == 0) return Fail("Corrupted tiled TIFF file!");
    if (bandBytes > kMaxBandBytes || tileBytes > kMaxBandBytes) return Fail(kStripTooLarge);
    PxBytes band = PxAllocZeroed(bandBytes);
    PxBytes tile = PxAllocZeroed(tileBytes);
    if (!band || !tile) return Fail("PxImageTIF can't allocate memory");
    for (uint32_t ys = 0; ys < page.height; ys += rows) {
        if (StopRequested()) return Fail("Cancelled");
        const uint32_t n = std::min(rows, page.height - ys);
        if (!ReadOneStrip(handle, page, ys, n, band.get(), tile.get())) return false;
        for (uint32_t i = 0; i < n; ++i)
            StoreRow(page, band.get() + i * page.line, static_cast<int32_t>(page.height - 1 - (ys + i)));
    }
    return true;
}

// One row of tiles into the strip buffer: each tile's rows go to its byte column, the last column cut
// at the row's end.
bool PxImageTIF::ReadOneStrip(TIFF* handle, Page& page, uint32_t ys, uint32_t rows, uint8_t* stripBuffer,
                              uint8_t* tileBuffer) {
    const uint64_t imageRow = page.line;
    const uint64_t tileRow = TIFFTileRowSize64(handle);
    if (tileRow == 0 || tileRow * rows > TIFFTileSize64(handle)) return Fail("Corrupted tiled TIFF file!");
    uint64_t byteColumn = 0;
    for (uint64_t col = 0; col < page.width && byteColumn < imageRow;
         col += page.tileWidth, byteColumn += tileRow) {
        if (TIFFReadTile(handle, tileBuffer, static_cast<uint32_t>(col), ys, 0, 0) < 0)
            return Fail("Corrupted tiled TIFF file!");
        const uint64_t w = std::min(tileRow, imageRow - byteColumn);
        CopyStrided(stripBuffer + byteColumn, tileBuffer, rows, w, imageRow - w, tileRow - w);
    }
    return true;
}

// A row of 16-bit samples, or of several samples per pixel that are not bytes, as one byte per sample.
const uint8_t* PxImageTIF::SamplesToBytes(Page& page, const uint8_t* data, int32_t y) {
    uint8_t* out = page.row8.data();
    const size_t count = page.row8.size();
    if (!page.shifts.empty()) {
        // 16-bit grey: the row is scaled so that its brightest sample fills the byte.
        uint32_t highest = 0;
        for (size_t i = 0; i < count; ++i) highest = std::max(highest, SampleAt(data, i, 16) >> 8);
        const auto s = static_cast<uint8_t>(std::countl_zero(static_cast<uint8_t>(highest)));
        page.shifts[static_cast<size_t>(y)] = s;
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(SampleAt(data, i, 16) >> (8u - s));
        return out;
    }
    UnpackSamples(out, data, static_cast<uint32_t>(count), page.bits);
    if (page.bits < 8) {
        // Narrow alpha and colour samples are stretched to bytes; a grey or palette index stays an index.
        const uint32_t top = (1u << page.bits) - 1;
        for (size_t i = page.samples == 2 ? 1 : 0; i < count; i += page.samples == 2 ? 2 : 1)
            out[i] = static_cast<uint8_t>(out[i] * 255u / top);
    }
    return out;
}

void PxImageTIF::StoreRow(Page& page, const uint8_t* data, int32_t y) {
    uint32_t bits = page.bits;
    if (!page.row8.empty()) {
        data = SamplesToBytes(page, data, y);
        bits = 8;
    }
    if (page.samples >= 3) return StoreLabRow(page, data, y);
    uint8_t* row = GetRowPointer(y);
    if (page.samples == 2) {
        PackIndexes(row, data, 2, page.width, static_cast<uint32_t>(GetBpp()));
        uint8_t* alpha = GetAlphaPointer(0, y);
        for (uint32_t x = 0; x < page.width; ++x) alpha[x] = data[2 * x + 1];
    } else if (page.bigPalette) {
        ExpandPaletteSamples(row, data, page.width, bits, page.Palette());
    } else if (static_cast<uint32_t>(GetBpp()) == bits) {
        std::memcpy(row, data, std::min<size_t>((size_t{bits} * page.width + 7) / 8, Book.RowBytes));
    } else {
        UnpackSamples(row, data, page.width, bits);
    }
}

void PxImageTIF::StoreLabRow(Page& page, const uint8_t* data, int32_t y) {
    if (!page.lab) page.lab = std::make_unique<LabToSrgb>();
    page.lab->Row(data, page.samples, page.width, GetRowPointer(y));
    if (page.samples != 4) return;
    uint8_t* alpha = GetAlphaPointer(0, y);
    for (uint32_t x = 0; x < page.width; ++x) alpha[x] = data[size_t{x} * 4 + 3];
}

// Each 16-bit row was scaled by its own brightest sample; the rows scaled more than the least-scaled
// one are brought down to its level, so the whole image is scaled by the brightest row's maximum.
void PxImageTIF::LevelSixteenBitRows(const Page& page) {
    if (page.shifts.empty()) return;
    const uint8_t level = *std::min_element(page.shifts.begin(), page.shifts.end());
    for (size_t y = 0; y < page.shifts.size(); ++y) {
        if (page.shifts[y] <= level) continue;
        uint8_t* row = GetRowPointer(static_cast<int32_t>(y));
        for (uint32_t x = 0; x < page.width; ++x)
            row[x] = static_cast<uint8_t>(row[x] >> (page.shifts[y] - level));
    }
}

// Turns the stored picture upright: orientation 6 (row 0 on the right, column 0 at the top) needs a
// clockwise quarter turn, 8 a counter-clockwise one; 5 and 7 add a mirror. Alpha moves along.
bool PxImageTIF::ApplyOrientation(uint16_t orientation) {
    switch (orientation) {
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

// The PNG codec over libpng 1.6. libpng reports fatal errors by a long jump back into
// RunDecoder/RunEncoder; the libpng structures and every buffer live in the Reader or Writer that
// their callers hold, so the jump never skips a destructor.
#include "image/PxImagePNG.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <limits>

#include "image/PxCodecKit.h"
#include "image/PxFile.h"

static_assert(sizeof(png_color) == 3, "a PLTE entry is a red-green-blue triplet");

namespace {

// Ancillary chunks the decoder has no use for: four letters and a zero each.
constexpr png_byte kUnusedChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0sCAL\0sBIT\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int kUnusedChunkCount = sizeof kUnusedChunks / 5;

void PngReadData(png_structp png, png_bytep data, size_t length) {
    auto* stream = static_cast<PxFile*>(png_get_io_ptr(png));
    if (stream == nullptr || !pxkit::ReadExact(stream, data, length)) png_error(png, "Read Error");
}

void PngWriteData(png_structp png, png_bytep data, size_t length) {
    auto* stream = static_cast<PxFile*>(png_get_io_ptr(png));
    if (stream == nullptr || !pxkit::WriteAll(stream, data, length)) png_error(png, "Write Error");
}

void PngFlushData(png_structp png) {
    auto* stream = static_cast<PxFile*>(png_get_io_ptr(png));
    if (stream == nullptr || !stream->Flush()) png_error(png, "Flush Error");
}

// libpng's message goes into the text its error pointer names (the decoder's LastError; the encoder
// names none and reports its own text), then back to the jump point.
[[noreturn]] void PngErrorHandler(png_structp png, png_const_charp message) {
    if (auto* text = static_cast<char*>(png_get_error_ptr(png))) {
        std::strncpy(text, message, 255);
        text[255] = '\0';
    }
    png_longjmp(png, 1);
}

// Warnings (an sRGB profile libpng dislikes, a palette index past the palette) change nothing the
// decode produces; they are not worth a line on stderr.
void PngWarningHandler(png_structp, png_const_charp) {}

// A resolution as the image's setters take it; values beyond 32 bits do not wrap into negatives.
int32_t DpiValue(double value) {
    return static_cast<int32_t>(std::min<double>(value, std::numeric_limits<int32_t>::max()));
}

// ---- interlaced pictures ----
// An interlaced file's rows come in seven passes, each a sub-picture of every dx-th pixel of every
// dy-th row. libpng would widen every row of every pass to the whole width and merge it into the row,
// pixel by pixel: for a 1-bit page, several operations for every pixel of the picture in each pass.
// The passes' rows are placed here instead: each pixel is written once, packed pixels a source byte at
// a time.

// For pixels of 1, 2 or 4 bits and a step of 2, 4 or 8 columns: each source byte's pixels spread a
// step apart, as a big-endian number of `step` bytes whose top bits hold the first pixel.
struct SpreadTable {
    uint64_t spread[256];
};

int Log2(uint32_t v) { return v >= 8 ? 3 : v >= 4 ? 2 : v >= 2 ? 1 : 0; }

const SpreadTable& SpreadFor(uint32_t bitsPerPixel, uint32_t step) {
    static const std::array<SpreadTable, 9> tables = [] {
        std::array<SpreadTable, 9> t{};
        for (uint32_t depthIndex = 0; depthIndex < 3; ++depthIndex)
            for (uint32_t stepIndex = 0; stepIndex < 3; ++stepIndex) {
                const uint32_t bits = 1u << depthIndex, dx = 2u << stepIndex, perByte = 8 / bits;
                for (uint32_t byte = 0; byte < 256; ++byte) {
                    uint64_t value = 0;
                    for (uint32_t i = 0; i < perByte; ++i) {
                        const uint64_t pixel = (byte >> (8 - bits * (i + 1))) & ((1u << bits) - 1);
                        value |= pixel << (8 * dx - bits - dx * bits * i);
                    }
                    t[depthIndex * 3 + stepIndex].spread[byte] = value;
                }
            }
        return t;
    }();
    return tables[size_t(Log2(bitsPerPixel)) * 3 + size_t(Log2(step)) - 1];
}

// Ors count packed pixels into a row of packed pixels (zero where no pass has written yet) at columns
// first, first + step, ...; the row holds rowBytes bytes.
void SpreadPackedPixels(uint8_t* row, size_t rowBytes, const uint8_t* pixels, uint32_t count,
                        uint32_t bitsPerPixel, uint32_t first, uint32_t step) {
    const uint64_t* spread = SpreadFor(bitsPerPixel, step).spread;
    const uint32_t perByte = 8 / bitsPerPixel;
    const uint32_t shift = first * bitsPerPixel;
    const size_t bytes = (size_t{count} + perByte - 1) / perByte;
    for (size_t k = 0; k < bytes; ++k) {
        // The bits past the last pixel of the last byte are no pixels: they are dropped.
        const size_t used = std::min<size_t>(perByte, count - k * perByte) * bitsPerPixel;
        const auto source = static_cast<uint8_t>(pixels[k] & (0xFF00u >> used));
        const uint64_t value = spread[source] >> shift;
        uint8_t* out = row + k * step;
        const size_t room = std::min<size_t>(step, rowBytes - k * step);
        for (size_t t = 0; t < room; ++t) out[t] |= static_cast<uint8_t>(value >> (8 * (step - 1 - t)));
    }
}

// Copies count pixels of pixelBytes bytes each into a row at columns first, first + step, ...
void SpreadWholePixels(uint8_t* row, const uint8_t* pixels, uint32_t count, uint32_t pixelBytes,
                       uint32_t first, uint32_t step) {
    if (pixelBytes == 1) {
        for (uint32_t i = 0; i < count; ++i) row[first + size_t{i} * step] = pixels[i];
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(row + (first + size_t{i} * step) * pixelBytes, pixels + size_t{i} * pixelBytes,
                    pixelBytes);
}

}  // namespace

struct PxImagePNG::Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PxBytes row;
    size_t rowBytes = 0;  // after the 16-to-8-bit reduction
    int bitDepth = 0;     // as in the file
    int colorType = 0;
    int channels = 0;
    int pixelBits = 0;  // bits of a pixel in a row as libpng gives it
    bool interlaced = false;
    bool rowsDone = false;

    ~Reader() {
        if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
};

struct PxImagePNG::Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PxBytes row;
    size_t rowSize = 0;
    int colorType = 0;
    int channels = 0;
    int bitDepth = 0;
    bool grey = false;
    png_color_16 background{};
    png_color_16 transparent{};
    png_color palette[256]{};
    png_byte alpha[256]{};

    ~Writer() {
        if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    }
};

PxImagePNG::PxImagePNG() : PxImage(PXIMAGE_FORMAT_PNG) {}

void PxImagePNG::Expand2To4Bpp(uint8_t* row) const {
    const int32_t width = GetWidth();
    const auto pixel = [row, width](int32_t n) {
        return n < width ? (row[n / 4] >> (6 - 2 * (n % 4))) & 3 : 0;
    };
    // From the end: output byte k is written after every source byte it overlaps has been read.
    for (int32_t k = (width - 1) / 2; k >= 0; --k)
        row[k] = static_cast<uint8_t>(pixel(2 * k) << 4 | pixel(2 * k + 1));
}

// ---- decoding ----

bool PxImagePNG::Decode(PxFile* stream) {
    Reader r;
    r.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, Props.LastError, PngErrorHandler, PngWarningHandler);
    if (r.png == nullptr) {
        SetLastError("Failed to create PNG structure");
        return false;
    }
    r.info = png_create_info_struct(r.png);
    if (r.info == nullptr) {
        SetLastError("Failed to initialize PNG info structure");
        return false;
    }
    return RunDecoder(r, stream);
}

bool PxImagePNG::RunDecoder(Reader& r, PxFile* stream) {
    if (setjmp(png_jmpbuf(r.png))) {
        // A fault after the last row (a damaged chunk behind the pixels, a missing end chunk) leaves
        // the picture whole: it is read, as other readers read it. Any earlier fault is a failure.
        if (r.rowsDone) SetLastError("");
        return r.rowsDone;
    }
    png_set_read_fn(r.png, stream, PngReadData);
    // Only the chunks the image takes something from are read. libpng allocates some others whole
    // before reading them (a suggested palette claiming 2 GB is allocated, then found missing):
    // skipped, they cost nothing.
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks, kUnusedChunkCount);
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_read_info(r.png, r.info);
    if (Props.StopRequest == -1) {
        Head.biWidth = static_cast<int32_t>(png_get_image_width(r.png, r.info));
        Head.biHeight = static_cast<int32_t>(png_get_image_height(r.png, r.info));
        Props.Format = PXIMAGE_FORMAT_PNG;
        return true;
    }
    if (!PrepareImage(r)) return false;
    // A stop request ends the decode; LastError stays as it was.
    if (StopRequested() || !ReadRows(r)) return false;
    r.rowsDone = true;
    png_read_end(r.png, nullptr);
    return true;
}

bool PxImagePNG::PrepareImage(Reader& r) {
    png_uint_32 width = 0, height = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &r.bitDepth, &r.colorType, nullptr, nullptr, nullptr);
    switch (r.colorType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            r.channels = 1;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            r.channels = 2;
            break;
        case PNG_COLOR_TYPE_RGB:
            r.channels = 3;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            r.channels = 4;
            break;
        default:
            SetLastError("unknown PNG color type");
            return false;
    }
    const int depth = r.channels == 1 ? std::min(r.bitDepth, 8) : r.channels == 2 ? 8 : 24;
    // The alpha plane is weighed with the picture: the two are held together.
    const bool alpha = r.channels == 2 || r.channels == 4;
    if (!pxkit::FitsMemoryCap(width, height, uint32_t(depth), alpha ? uint64_t{width} * height : 0)) {
        SetLastError("PXIMAGE_MAX_MEMORY exceeded");
        return false;
    }
    if (!Create(width, height, static_cast<uint32_t>(depth), PXIMAGE_FORMAT_PNG)) return false;
    ReadResolution(r);
    ReadPalette(r);
    ReadTransparency(r);
    if (alpha && !CreateAlpha()) {
        SetLastError("PxImage::Create can't allocate memory");
        return false;
    }
    if (r.colorType & PNG_COLOR_MASK_COLOR) png_set_bgr(r.png);
    // Only the most significant byte of a 16-bit sample is kept.
    if (r.bitDepth == 16) png_set_strip_16(r.png);
    // An interlaced file's passes come as libpng reads them, and are placed in the picture here.
    r.interlaced = png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE;
    png_read_update_info(r.png, r.info);
    r.rowBytes = png_get_rowbytes(r.png, r.info);
    r.pixelBits = r.channels * std::min(r.bitDepth, 8);
    SetFormatOptions(r.interlaced ? 1 : 0, PXIMAGE_FORMAT_PNG);
    r.row = PxAllocZeroed(r.rowBytes + 8);
    if (!r.row) {
        SetLastError("PxImage::Create can't allocate memory");
        return false;
    }
    return true;
}

void PxImagePNG::ReadResolution(Reader& r) {
    png_uint_32 x = 0, y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    if (png_get_pHYs(r.png, r.info, &x, &y, &unit) == 0) {
        SetXDpi(0);  // the setters' default, 96
        SetYDpi(0);
        return;
    }
    if (unit == PNG_RESOLUTION_METER) {
        SetXDpi(DpiValue(std::floor(x * 254 * 0.0001 + 0.5)));
        SetYDpi(DpiValue(std::floor(y * 254 * 0.0001 + 0.5)));
    } else if (unit == PNG_RESOLUTION_UNKNOWN) {
        SetXDpi(DpiValue(x));
        SetYDpi(DpiValue(y));
    }
}

void PxImagePNG::ReadPalette(Reader& r) {
    png_colorp palette = nullptr;
    int count = 0;
    // A PLTE chunk in a true-colour file is only a suggestion for small displays: not the image's.
    if (r.colorType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(r.png, r.info, &palette, &count) != 0) {
        SetPaletteRgb(reinterpret_cast<const uint8_t*>(palette), static_cast<uint32_t>(count));
        SetImportantColors(static_cast<uint32_t>(count));
    } else if (r.colorType == PNG_COLOR_TYPE_GRAY && r.bitDepth == 2) {
        // Two-bit grey is stored at four bits, so the palette's first four entries carry its ramp.
        for (uint8_t i = 0; i < 4; ++i) SetPaletteEntry(i, i * 85, i * 85, i * 85);
    } else {
        SetGrayRamp();
    }
}

void PxImagePNG::ReadTransparency(Reader& r) {
    png_bytep alpha = nullptr;
    int count = 0;
    png_color_16p color = nullptr;
    if (png_get_tRNS(r.png, r.info, &alpha, &count, &color) == 0) return;
    const int shift = r.bitDepth == 16 ? 8 : 0;
    if (r.colorType == PNG_COLOR_TYPE_PALETTE) {
        // One fully transparent entry is the classic transparent colour; any other alpha is kept as
        // palette alpha, so a lone half-transparent or opaque entry is not made invisible.
        if (count == 1 && alpha[0] == 0) {
            SetTransparentIndex(0);
            return;
        }
        const RGBQUAD* palette = GetPalette();
        for (int32_t i = 0; i < GetPaletteSize(); ++i) {
            const RGBQUAD c = palette[i];
            SetPaletteEntry(static_cast<uint8_t>(i), c.rgbRed, c.rgbGreen, c.rgbBlue,
                            i < count ? alpha[i] : 255);
        }
        Props.PaletteAlpha = true;
    } else if (r.colorType == PNG_COLOR_TYPE_GRAY) {
        // A grey value beyond the bit depth matches no pixel.
        const int index = color->gray >> shift;
        if (index < GetPaletteSize()) SetTransparentIndex(index);
    } else if (r.colorType == PNG_COLOR_TYPE_RGB) {
        SetTransparentColor(RGBQUAD{static_cast<uint8_t>(color->blue >> shift),
                                    static_cast<uint8_t>(color->green >> shift),
                                    static_cast<uint8_t>(color->red >> shift), 0});
        SetTransparentIndex(0);  // marks the colour as set
    }
}

bool PxImagePNG::ReadRows(Reader& r) {
    if (!(r.interlaced ? ReadPasses(r) : ReadSequentialRows(r))) return false;
    if (r.bitDepth == 2)
        for (int32_t y = 0; y < GetHeight(); ++y) Expand2To4Bpp(GetRowPointer(y));
    return true;
}

bool PxImagePNG::ReadSequentialRows(Reader& r) {
    const int32_t height = GetHeight();
    // Rows without alpha are stored as libpng gives them, straight into the picture; rows with alpha go
    // through the buffer.
    const bool inPlace = (r.channels == 1 || r.channels == 3) && r.rowBytes <= Book.RowBytes;
    for (int32_t y = 0; y < height; ++y) {
        if (StopRequested()) return false;
        // PNG rows run top down; image row 0 is the bottom one.
        const int32_t imageRow = height - 1 - y;
        if (inPlace) {
            png_read_row(r.png, GetRowPointer(imageRow), nullptr);
            continue;
        }
        png_read_row(r.png, r.row.get(), nullptr);
        RowToImage(r, r.row.get(), imageRow, 0, 1, uint32_t(GetWidth()));
    }
    return true;
}

bool PxImagePNG::ReadPasses(Reader& r) {
    const auto width = static_cast<uint32_t>(GetWidth()), height = static_cast<uint32_t>(GetHeight());
    for (int pass = 0; pass < 7; ++pass) {
        const uint32_t columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
        // libpng skips a pass without pixels.
        if (columns == 0 || rows == 0) continue;
        for (uint32_t j = 0; j < rows; ++j) {
            if (StopRequested()) return false;
            png_read_row(r.png, r.row.get(), nullptr);
            const auto imageRow = static_cast<int32_t>(height - 1 - PNG_ROW_FROM_PASS_ROW(j, pass));
            PassRowToImage(r, r.row.get(), imageRow, pass);
        }
    }
    return true;
}

void PxImagePNG::PassRowToImage(const Reader& r, const uint8_t* buffer, int32_t y, int pass) {
    const uint32_t first = PNG_PASS_START_COL(pass), step = PNG_PASS_COL_OFFSET(pass);
    const uint32_t count = PNG_PASS_COLS(uint32_t(GetWidth()), pass);
    if (r.channels == 2 || r.channels == 4) {
        RowToImage(r, buffer, y, first, step, count);
        return;
    }
    uint8_t* row = GetRowPointer(y);
    const auto bits = static_cast<uint32_t>(r.pixelBits);
    if (step == 1)
        std::memcpy(row, buffer, pxkit::PackedRowBytes(count, bits));
    else if (bits >= 8)
        SpreadWholePixels(row, buffer, count, bits / 8, first, step);
    else
        SpreadPackedPixels(row, pxkit::PackedRowBytes(uint32_t(GetWidth()), bits), buffer, count, bits, first,
                           step);
}

// libpng's row of grey-alpha or colour-alpha samples into the picture and its alpha plane, pixel i at
// column first + i * step.
void PxImagePNG::RowToImage(const Reader& r, const uint8_t* buffer, int32_t y, uint32_t first, uint32_t step,
                            uint32_t count) {
    uint8_t* row = GetRowPointer(y);
    uint8_t* alpha = GetAlphaPointer(0, y);
    if (r.channels == 2) {
        for (uint32_t i = 0; i < count; ++i) {
            const size_t x = first + size_t{i} * step;
            row[x] = buffer[2 * i];
            alpha[x] = buffer[2 * i + 1];
        }
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const size_t x = first + size_t{i} * step;
        std::memcpy(row + 3 * x, buffer + 4 * size_t{i}, 3);
        alpha[x] = buffer[4 * size_t{i} + 3];
    }
}

// ---- encoding ----

bool PxImagePNG::Encode(PxFile* stream) {
    if (RejectEncode(stream)) return false;
    Writer w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorHandler, PngWarningHandler);
    if (w.png == nullptr) {
        SetLastError("Failed to create PNG structure");
        return false;
    }
    w.info = png_create_info_struct(w.png);
    if (w.info == nullptr) {
        SetLastError("Failed to initialize PNG info structure");
        return false;
    }
    // The background and the transparent colour are taken before the palette changes below.
    const RGBQUAD key = GetTransparentColor();
    const auto keyIndex = static_cast<png_byte>(std::max(GetTransparentIndex(), 0));
    w.background = png_color_16{0, 255, 255, 255, 0};
    if (HasTransparentIndex()) w.background = png_color_16{0, key.rgbRed, key.rgbGreen, key.rgbBlue, 0};
    w.transparent = png_color_16{keyIndex, key.rgbRed, key.rgbGreen, key.rgbBlue, keyIndex};
    // Readers take the single tRNS entry as palette entry 0: the transparent colour moves there for
    // the file, and the image gets its palette and pixels back afterwards, whether writing worked or not.
    const bool swap = HasPalette() && !IsGrayRamp() && GetTransparentIndex() > 0;
    if (swap) SwapIndices(0, keyIndex);
    const bool ok = RunEncoder(w, stream);
    if (swap) SwapIndices(0, keyIndex);
    if (!ok) SetLastError("Error saving PNG file");
    return ok;
}

bool PxImagePNG::RunEncoder(Writer& w, PxFile* stream) {
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_set_write_fn(w.png, stream, PngWriteData, PngFlushData);
    WriteHeader(w);
    png_write_info(w.png, w.info);
    const int passes = png_set_interlace_handling(w.png);
    w.row = PxAllocZeroed(w.rowSize);
    if (!w.row) return false;
    for (int pass = 0; pass < passes; ++pass)
        for (int32_t y = GetHeight() - 1; y >= 0; --y) {
            FillRow(w, w.row.get(), y);
            png_write_row(w.png, w.row.get());
        }
    png_write_end(w.png, w.info);
    return true;
}

void PxImagePNG::WriteHeader(Writer& w) {
    w.channels = GetBpp() > 8 ? 3 : 1;
    w.bitDepth = GetBpp() / w.channels;
    w.grey = HasPalette() && IsGrayRamp();
    w.colorType = !HasPalette() ? PNG_COLOR_TYPE_RGB : w.grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
    // A colour palette with an alpha plane asks for a type PNG does not have: libpng refuses it.
    if (HasAlpha()) {
        w.colorType |= PNG_COLOR_MASK_ALPHA;
        ++w.channels;
        w.bitDepth = 8;
    }
    w.rowSize = std::max<size_t>(Book.RowBytes, size_t(GetWidth()) * w.channels * w.bitDepth / 8);
    const int interlace =
        GetFormatOptions(PXIMAGE_FORMAT_PNG) == 1 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(GetWidth()), static_cast<png_uint_32>(GetHeight()),
                 w.bitDepth, w.colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_bKGD(w.png, w.info, &w.background);
    png_set_pHYs(w.png, w.info, static_cast<png_uint_32>(Head.biXPelsPerMeter),
                 static_cast<png_uint_32>(Head.biYPelsPerMeter), PNG_RESOLUTION_METER);
    const uint32_t count =
        HasPalette() ? (GetImportantColors() != 0 ? GetImportantColors() : Head.biClrUsed) : 0;
    const RGBQUAD* palette = GetPalette();
    for (uint32_t i = 0; i < count; ++i) {
        w.palette[i] = png_color{palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue};
        w.alpha[i] = palette[i].rgbReserved;
    }
    if (w.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(w.png, w.info, w.palette, static_cast<int>(count));
    // An alpha plane carries its own transparency; otherwise palette alpha, else one transparent entry.
    const png_byte fullyTransparent = 0;
    if (HasAlpha()) return;
    if (w.colorType == PNG_COLOR_TYPE_PALETTE && Props.PaletteAlpha)
        png_set_tRNS(w.png, w.info, w.alpha, static_cast<int>(count), nullptr);
    else if (HasTransparentIndex())
        png_set_tRNS(w.png, w.info, &fullyTransparent, 1, &w.transparent);
}

void PxImagePNG::FillRow(const Writer& w, uint8_t* buffer, int32_t y) const {
    const uint8_t* row = GetRowPointer(y);
    const int32_t width = GetWidth();
    if (!HasAlpha()) {
        std::memcpy(buffer, row, Book.RowBytes);
        if (w.colorType == PNG_COLOR_TYPE_RGB) SwapRedBlue(buffer, static_cast<uint32_t>(width) * 3);
        return;
    }
    const uint8_t* alpha = GetAlphaPointer(0, y);
    if (w.grey) {
        for (int32_t x = 0; x < width; ++x) {
            buffer[2 * x] = GetPixelIndexUnchecked(x, y);
            buffer[2 * x + 1] = alpha[x];
        }
        return;
    }
    // A true-colour image's transparent colour becomes alpha 0 in the file (the image is left alone).
    const bool keyed = HasTransparentIndex();
    const RGBQUAD key = Props.TransparentColor;
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = row + 3 * x;
        uint8_t* out = buffer + 4 * x;
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        const bool isKey = keyed && p[0] == key.rgbBlue && p[1] == key.rgbGreen && p[2] == key.rgbRed;
        out[3] = isKey ? 0 : alpha[x];
    }
}

// The PNG codec over libpng 1.6. libpng reports fatal errors by a long jump back into
// RunDecoder/RunEncoder; the libpng structures and every buffer live in the Reader or Writer that
// their callers hold, so the jump never skips a destructor.
#include "image/PxImagePNG.h"

#include <png.h>

#include <algorithm>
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

// What unpacking a picture's rows costs grows with the file's bytes. Deflate codes at most 258 bytes
// in two bits, so a file of n bytes holds at most 1032 n bytes of filtered rows, and every sound file
// that is not interlaced stays within that. An interlaced file costs more: libpng widens every row of
// every pass to the whole width, pixel by pixel, so its rows cost as many units again as pixels they
// widen to, and a picture of one colour (a 1-bit page 65535 pixels wide, 96 KB) would cost seconds.
// Any file may cost what a small picture does.
constexpr uint64_t kFreeRowWork = 32'000'000;
constexpr uint64_t kRowWorkPerByte = 1032;
constexpr char kLargerThanItsData[] = "PNG picture larger than its data";

// The filtered bytes of the picture's rows (each row of each pass has its filter byte and its packed
// samples as the file stores them) and, for an interlaced file, the pixels its passes' rows widen to.
uint64_t RowWork(uint32_t width, uint32_t height, int bitsPerPixel, bool interlaced) {
    const auto filtered = [&](uint32_t w, uint32_t h) {
        return uint64_t{h} * (1 + pxkit::PackedRowBytes(w, uint32_t(bitsPerPixel)));
    };
    if (!interlaced) return filtered(width, height);
    uint64_t work = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const uint32_t w = PNG_PASS_COLS(width, pass), h = PNG_PASS_ROWS(height, pass);
        if (w != 0) work += filtered(w, h) + uint64_t{h} * width;
    }
    return work;
}

// True when unpacking the rows of a picture would cost more than a file of that many bytes (-1: not
// known) warrants.
bool OverspendsItsBytes(int64_t fileBytes, uint32_t width, uint32_t height, int bitsPerPixel,
                        bool interlaced) {
    if (fileBytes < 0) return false;
    const uint64_t allowance = std::max(kFreeRowWork, kRowWorkPerByte * uint64_t(fileBytes));
    return RowWork(width, height, bitsPerPixel, interlaced) > allowance;
}

// Warnings (an sRGB profile libpng dislikes, a palette index past the palette) change nothing the
// decode produces; they are not worth a line on stderr.
void PngWarningHandler(png_structp, png_const_charp) {}

// A resolution as the image's setters take it; values beyond 32 bits do not wrap into negatives.
int32_t DpiValue(double value) {
    return static_cast<int32_t>(std::min<double>(value, std::numeric_limits<int32_t>::max()));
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
    int passes = 1;
    bool rowsDone = false;
    int64_t fileBytes = -1;  // from the start of the PNG to the end of the stream; -1 unknown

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
    r.fileBytes = pxkit::BytesLeft(stream);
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
    // A picture the image can hold is weighed against the file's bytes before it is made.
    const bool interlaced = png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE;
    if (pxkit::FitsMemoryCap(width, height, uint32_t(depth)) &&
        OverspendsItsBytes(r.fileBytes, width, height, r.channels * r.bitDepth, interlaced)) {
        SetLastError(kLargerThanItsData);
        return false;
    }
    if (!Create(width, height, static_cast<uint32_t>(depth), PXIMAGE_FORMAT_PNG)) return false;
    ReadResolution(r);
    ReadPalette(r);
    ReadTransparency(r);
    if ((r.channels == 2 || r.channels == 4) && !CreateAlpha()) {
        SetLastError("PxImage::Create can't allocate memory");
        return false;
    }
    if (r.colorType & PNG_COLOR_MASK_COLOR) png_set_bgr(r.png);
    // Only the most significant byte of a 16-bit sample is kept.
    if (r.bitDepth == 16) png_set_strip_16(r.png);
    r.passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    r.rowBytes = png_get_rowbytes(r.png, r.info);
    SetFormatOptions(r.passes > 1 ? 1 : 0, PXIMAGE_FORMAT_PNG);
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
    const int32_t height = GetHeight();
    // Rows without alpha are stored as libpng gives them: it writes them in place, and the passes of an
    // interlaced file fill in between the pixels already there. Rows with alpha go through the buffer.
    const bool inPlace = (r.channels == 1 || r.channels == 3) && r.rowBytes <= Book.RowBytes;
    for (int pass = 0; pass < r.passes; ++pass) {
        for (int32_t y = 0; y < height; ++y) {
            if (StopRequested()) return false;
            // A row that this pass of an interlaced file leaves alone is only counted.
            if (r.passes > 1 && !PNG_ROW_IN_INTERLACE_PASS(y, pass)) {
                png_read_row(r.png, nullptr, nullptr);
                continue;
            }
            // PNG rows run top down; image row 0 is the bottom one.
            const int32_t imageRow = height - 1 - y;
            if (inPlace) {
                png_read_row(r.png, GetRowPointer(imageRow), nullptr);
                continue;
            }
            if (pass > 0) RowFromImage(r, r.row.get(), imageRow);
            png_read_row(r.png, r.row.get(), nullptr);
            RowToImage(r, r.row.get(), imageRow);
        }
    }
    if (r.bitDepth == 2)
        for (int32_t y = 0; y < height; ++y) Expand2To4Bpp(GetRowPointer(y));
    return true;
}

// The picture's row with its alpha plane, as libpng's row of grey-alpha or colour-alpha samples.
void PxImagePNG::RowFromImage(const Reader& r, uint8_t* buffer, int32_t y) const {
    const uint8_t* row = GetRowPointer(y);
    const uint8_t* alpha = GetAlphaPointer(0, y);
    const int32_t width = GetWidth();
    if (r.channels == 2) {
        for (int32_t x = 0; x < width; ++x) {
            buffer[2 * x] = row[x];
            buffer[2 * x + 1] = alpha[x];
        }
        return;
    }
    for (int32_t x = 0; x < width; ++x) {
        std::memcpy(buffer + 4 * x, row + 3 * x, 3);
        buffer[4 * x + 3] = alpha[x];
    }
}

void PxImagePNG::RowToImage(const Reader& r, const uint8_t* buffer, int32_t y) {
    uint8_t* row = GetRowPointer(y);
    uint8_t* alpha = GetAlphaPointer(0, y);
    const int32_t width = GetWidth();
    if (r.channels == 2) {
        for (int32_t x = 0; x < width; ++x) {
            row[x] = buffer[2 * x];
            alpha[x] = buffer[2 * x + 1];
        }
        return;
    }
    for (int32_t x = 0; x < width; ++x) {
        std::memcpy(row + 3 * x, buffer + 4 * x, 3);
        alpha[x] = buffer[4 * x + 3];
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

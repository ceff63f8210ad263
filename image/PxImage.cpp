// The image object: construction, creation, copy, borrow and move, and the simple accessors.
#include "image/PxImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/Memory.h"

namespace {

// The DIB block is this header, then the palette, then the pixel rows.
constexpr uint32_t kHeaderSize = sizeof(BITMAPINFOHEADER);

// Any requested depth is rounded up to a stored one: 2 becomes 4, and 16 or 32 become 24.
uint32_t RoundDepth(uint32_t bpp) {
    if (bpp <= 1) return 1;
    if (bpp <= 4) return 4;
    if (bpp <= 8) return 8;
    return 24;
}

// Indexed depths carry a full palette of 2^depth entries (2, 16 or 256); 24-bit carries none.
uint32_t PaletteEntriesForDepth(uint32_t depth) { return depth == 24 ? 0 : 1u << depth; }

uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

uint32_t Swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24); }

}  // namespace

// Packs blue into the low byte and reserved into the high byte; ValueToQuad splits a value back in
// the same order.
uint32_t QuadToValue(RGBQUAD c) {
    return uint32_t{c.rgbBlue} | uint32_t{c.rgbGreen} << 8 | uint32_t{c.rgbRed} << 16 |
           uint32_t{c.rgbReserved} << 24;
}

RGBQUAD ValueToQuad(uint32_t v) {
    return RGBQUAD{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                   static_cast<uint8_t>(v >> 24)};
}

// Takes red from the low byte and blue from bits 16 to 23, swapping them into RGBQUAD order;
// reserved is 0.
RGBQUAD ColorRefToQuad(COLORREF c) {
    return RGBQUAD{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 0};
}

PxBytes PxAllocZeroed(size_t n) {
    // A zero-byte request still asks for one byte, so a success is never a null pointer; the
    // huge-page hint is given the requested n.
    auto* p = static_cast<uint8_t*>(std::calloc(n == 0 ? 1 : n, 1));
    plat::AdviseHugePages(p, n);
    return PxBytes(p);
}

PxBlock::PxBlock(PxBlock&& other) noexcept
    : Owned(std::move(other.Owned)), Data(std::exchange(other.Data, nullptr)) {}

PxBlock& PxBlock::operator=(PxBlock&& other) noexcept {
    if (this != &other) {
        Owned = std::move(other.Owned);
        Data = std::exchange(other.Data, nullptr);
    }
    return *this;
}

void PxBlock::Adopt(PxBytes bytes) {
    Owned = std::move(bytes);
    Data = Owned.get();
}

// The shared block belongs to another owner and is never freed here; any block held before is
// freed.
void PxBlock::Share(uint8_t* data) {
    Owned.reset();
    Data = data;
}

void PxBlock::Reset() {
    Owned.reset();
    Data = nullptr;
}

// ---- construction ----

PxImage::PxImage(uint32_t format) { ResetToDefaults(format); }

// The constructor does not report a failed Create: the image is left without a Dib and with the
// text in LastError.
PxImage::PxImage(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format) {
    ResetToDefaults(format);
    Create(width, height, bpp, format);
}

PxImage::PxImage(const PxImage& source, bool copyPixels, bool copySelection, bool copyAlpha) {
    ResetToDefaults(source.Props.Format);
    CopyFrom(source, copyPixels, copySelection, copyAlpha);
}

// Both releases refuse while borrowing, so a borrower only drops Share handles, which never free
// the lender's blocks.
PxImage::~PxImage() {
    ReleaseFrames();
    ReleaseBuffers();
}

// Resets the header, properties and bookkeeping but not the buffers. SetXDpi and SetYDpi also fill
// the header's pels-per-meter fields and copy the header into any existing Dib.
void PxImage::ResetToDefaults(uint32_t format) {
    Head = BITMAPINFOHEADER{};
    Head.biSize = kHeaderSize;
    Head.biPlanes = 1;
    Props = PxImageProps{};
    Props.Format = format;
    Book = PxImageBook{};
    SetXDpi(96);
    SetYDpi(96);
}

// ---- whole image ----

uint8_t* PxImage::Create(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format) {
    // A borrowing image cannot be recreated: ReleaseBuffers refuses, and Create returns null
    // without setting LastError.
    if (!ReleaseBuffers()) return nullptr;
    if (width == 0 || height == 0) {
        SetLastError("PxImage::Create : width and height must be greater than zero");
        return nullptr;
    }
    const uint32_t depth = RoundDepth(bpp);
    // 64-bit sizes with the row padding: a product that wraps in 32 bits must not pass as small.
    const uint64_t rowBytes = (uint64_t{depth} * width + 31) / 32 * 4;
    const uint64_t imageSize = rowBytes * height;
    // Each side must also fit the signed header fields biWidth and biHeight.
    const auto maxSide = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    if (width > maxSide || height > maxSide || imageSize > PXIMAGE_MAX_MEMORY) {
        SetLastError("PXIMAGE_MAX_MEMORY exceeded");
        return nullptr;
    }
    Head.biSize = kHeaderSize;
    Head.biWidth = static_cast<int32_t>(width);
    Head.biHeight = static_cast<int32_t>(height);
    Head.biPlanes = 1;
    Head.biBitCount = static_cast<uint16_t>(depth);
    Head.biCompression = 0;
    Head.biSizeImage = static_cast<uint32_t>(imageSize);
    Head.biClrUsed = PaletteEntriesForDepth(depth);
    Book.RowBytes = static_cast<uint32_t>(rowBytes);
    Props.Format = format;

    // Zeroed, so that pixels a decoder never reaches are defined (index 0, black).
    PxBytes block = PxAllocZeroed(GetDibSize());
    if (!block) {
        SetLastError("PxImage::Create can't allocate memory");
        return nullptr;
    }
    Dib.Adopt(std::move(block));
    // Pixel rows start after the header and the palette, inside the same block.
    Book.Pixels = Dib.get() + kHeaderSize + GetPaletteBytes();
    SetEmptySelectionBox();
    ClearNearestCache();
    // Copies Head into the start of the new block, so the block is a complete DIB.
    WriteDibHeader();
    return Dib.get();
}

bool PxImage::ReleaseBuffers() {
    // A borrower's blocks belong to another image, so clearing them is refused and reported as
    // false. Frames are released separately by ReleaseFrames.
    if (IsBorrowing()) return false;
    Layers.clear();
    SelectionMask.Reset();
    AlphaPlane.Reset();
    Dib.Reset();
    Book.Pixels = nullptr;
    SetEmptySelectionBox();
    return true;
}

bool PxImage::ReleaseFrames() {
    if (IsBorrowing()) return false;
    if (Frames.empty()) return true;
    Frames.clear();
    Book.FrameCount = 0;
    return true;
}

bool PxImage::CopyFrom(const PxImage& source, bool copyPixels, bool copySelection, bool copyAlpha) {
    if (&source == this) return true;
    if (IsBorrowing()) return false;
    // Head is taken from the source first. Create then rewrites its size, depth and compression
    // fields, so fields such as the resolution carry over from the source.
    Props = source.Props;
    Head = source.Head;
    // A negative source width or height becomes 0, and Create then fails with its error text.
    if (!Create(static_cast<uint32_t>(std::max(source.GetWidth(), 0)),
                static_cast<uint32_t>(std::max(source.GetHeight(), 0)), source.GetBpp(), source.GetFormat()))
        return false;
    if (copyPixels && source.Dib) {
        // The whole block is copied, header and palette included; this relies on Create having
        // sized this block from the source's width, height and depth.
        std::memcpy(Dib.get(), source.Dib.get(), GetDibSize());
    } else if (source.HasPalette()) {
        // Without pixels, only the palette is carried over; the pixels stay zeroed from Create.
        SetPaletteQuads(source.GetPalette(), source.Head.biClrUsed);
    }
    if (copySelection && source.SelectionMask) CopySelectionFrom(source);
    if (copyAlpha && source.AlphaPlane) CopyAlphaFrom(source);
    return true;
}

bool PxImage::CopyPropsFrom(const PxImage& source) {
    if (Dib) return false;
    Props = source.Props;
    return true;
}

// The borrower drops its own buffers, then copies the source's bookkeeping and shares its blocks.
// Share holds no ownership, so the source must outlive the borrower.
void PxImage::BorrowFrom(PxImage* source) {
    if (source == nullptr || source == this) return;
    ReleaseFrames();
    ReleaseBuffers();
    Head = source->Head;
    Props = source->Props;
    Book = source->Book;
    Book.BorrowedFrom = source;
    Dib.Share(source->Dib.get());
    SelectionMask.Share(source->SelectionMask.get());
    AlphaPlane.Share(source->AlphaPlane.get());
}

bool PxImage::MoveFrom(PxImage& source, bool withFrames) {
    if (&source == this) return true;
    if (IsBorrowing()) return false;
    if (source.IsBorrowing()) {
        // The source owns nothing it could hand over: copy what it shows instead.
        if (!CopyFrom(source)) return false;
    } else {
        ReleaseBuffers();
        Head = source.Head;
        Props = source.Props;
        // Book describes the frames, so the frame count stays this image's own unless the source's
        // frames move in too.
        const int32_t ownFrameCount = Book.FrameCount;
        Book = source.Book;
        Book.FrameCount = ownFrameCount;
        Dib = std::move(source.Dib);
        SelectionMask = std::move(source.SelectionMask);
        AlphaPlane = std::move(source.AlphaPlane);
        Layers = std::move(source.Layers);
        if (withFrames) {
            // This image's own frames are dropped only when the source's frames replace them.
            ReleaseFrames();
            Frames = std::move(source.Frames);
            Book.FrameCount = source.Book.FrameCount;
        }
    }
    // ResetToDefaults clears Props, so the format is saved first and the emptied source keeps it.
    const uint32_t sourceFormat = source.Props.Format;
    // Clearing BorrowedFrom lets even a borrowing source drop its Share handles and be reset as a
    // fresh image.
    source.Book.BorrowedFrom = nullptr;
    source.Frames.clear();
    source.Layers.clear();
    source.Dib.Reset();
    source.SelectionMask.Reset();
    source.AlphaPlane.Reset();
    source.ResetToDefaults(sourceFormat);
    return true;
}

void PxImage::ClearPixels(uint8_t value) {
    if (!Dib) return;
    // For 1 bit any non-zero value sets every pixel to index 1. For 4 bits the low nibble fills
    // both halves: 3 becomes 0x33. 8 and 24 bits use the value as it is.
    if (GetBpp() == 1 && value != 0) value = 255;
    if (GetBpp() == 4) value = static_cast<uint8_t>((value & 15) * 17);
    // Fills biSizeImage bytes from the first row, row padding included.
    std::memset(Book.Pixels, value, Head.biSizeImage);
}

uint8_t* PxImage::GetRowPointer(int32_t n) const {
    if (!Dib || n < 0 || n >= GetHeight()) return nullptr;
    // size_t keeps row offset arithmetic from wrapping in 32 bits on a tall image.
    return Book.Pixels + static_cast<size_t>(n) * Book.RowBytes;
}

uint32_t PxImage::GetDibSize() const { return kHeaderSize + GetPaletteBytes() + Head.biSizeImage; }

bool PxImage::IsInside(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight();
}

uint8_t PxImage::Luminance(uint8_t blue, uint8_t green, uint8_t red) {
    // The weights sum to 1024, so the shift by 10 gives a 0 to 255 grey: pure white gives 255 *
    // 1024 >> 10 = 255.
    return static_cast<uint8_t>((blue * 117 + green * 601 + red * 306) >> 10);
}

int32_t PxImage::CompareLuminance(const uint8_t* a, const uint8_t* b) {
    // Positive when a is brighter; each pointer supplies three bytes in blue, green, red order.
    return Luminance(a[0], a[1], a[2]) - Luminance(b[0], b[1], b[2]);
}

// ---- accessors ----

bool PxImage::SetFormat(uint32_t code) {
    Props.Format = GetFormatIndex(code);
    return Props.Format != PXIMAGE_FORMAT_UNKNOWN;
}

// Codes at or past PXIMAGE_FORMAT_COUNT map to index 0.
uint32_t PxImage::GetFormatIndex(uint32_t code) { return code < PXIMAGE_FORMAT_COUNT ? code : 0; }

uint32_t PxImage::GetFormatOptions(uint32_t code) const {
    // Index 0 means no usable code was given, so the image's own format picks the slot; if that
    // also maps to 0, slot 0 itself is used.
    uint32_t slot = GetFormatIndex(code);
    if (slot == 0) slot = GetFormatIndex(Props.Format);
    return Props.CodecOptions[slot];
}

bool PxImage::SetFormatOptions(uint32_t options, uint32_t code) {
    uint32_t slot = GetFormatIndex(code);
    // Picks the slot the same way as GetFormatOptions.
    if (slot == 0) slot = GetFormatIndex(Props.Format);
    Props.CodecOptions[slot] = options;
    return true;
}

int32_t PxImage::GetQuality() const {
    // Props is open to callers: keep a stray value from becoming an undefined conversion.
    if (!(Props.Quality >= 0.0f)) return 0;
    // Rounds to the nearest integer and caps at 255: 74.6 gives 75. NaN fails the >= test above
    // and reads as 0.
    return static_cast<int32_t>(std::min(Props.Quality + 0.5f, 255.0f));
}

void PxImage::SetQuality(uint8_t quality) { Props.Quality = quality; }

PxImage* PxImage::GetFrame(int32_t i) const {
    // A borrower answers from the lender's frames, and so on along a chain of borrowers.
    if (IsBorrowing()) return Book.BorrowedFrom->GetFrame(i);
    if (i < 0 || i >= GetFrameArraySize()) return nullptr;
    return Frames[static_cast<size_t>(i)].get();
}

int32_t PxImage::GetFrameArraySize() const {
    if (IsBorrowing()) return Book.BorrowedFrom->GetFrameArraySize();
    return static_cast<int32_t>(Frames.size());
}

void PxImage::ResizeFrames(int32_t n) {
    // Drops every existing frame; the new slots stay empty until SetFrame fills them, and a
    // negative n leaves none.
    Frames.clear();
    Frames.resize(static_cast<size_t>(std::max(n, 0)));
}

void PxImage::SetFrame(int32_t i, std::unique_ptr<PxImage> frame) {
    // An index outside the current slots is ignored, and the frame passed in is destroyed with it.
    if (i >= 0 && i < static_cast<int32_t>(Frames.size())) Frames[static_cast<size_t>(i)] = std::move(frame);
}

void PxImage::SetFrameOffset(int32_t x, int32_t y) {
    Props.XOffset = x;
    Props.YOffset = y;
}

// An index at or past the palette size falls back to 0; a negative index is stored as it is.
void PxImage::SetTransparentIndex(int32_t i) { Props.TransparentIndex = i < GetPaletteSize() ? i : 0; }

void PxImage::SetTransparentColor(RGBQUAD c) {
    c.rgbReserved = 0;
    Props.TransparentColor = c;
}

RGBQUAD PxImage::GetTransparentColor() const {
    // The palette may have shrunk since the index was set: only an index inside it names an entry.
    const int32_t i = Props.TransparentIndex;
    if (GetBpp() == 24 || i < 0 || i >= GetPaletteSize() || !GetPalette()) return Props.TransparentColor;
    return GetPalette()[i];
}

int32_t PxImage::PelsPerMeter(int32_t dpi) const {
    // Rounds dpi * 10000 / 254 (dots per inch to per meter) to the nearest integer: 96 dpi gives
    // 3779.53, so 3780.
    const double ppm = std::floor(dpi * 10000.0 / 254.0 + 0.5);
    return static_cast<int32_t>(std::min(ppm, double{std::numeric_limits<int32_t>::max()}));
}

void PxImage::SetXDpi(int32_t d) {
    // A zero or negative resolution falls back to 96.
    Props.XDpi = d <= 0 ? 96 : d;
    Head.biXPelsPerMeter = PelsPerMeter(Props.XDpi);
    WriteDibHeader();
}

void PxImage::SetYDpi(int32_t d) {
    Props.YDpi = d <= 0 ? 96 : d;
    Head.biYPelsPerMeter = PelsPerMeter(Props.YDpi);
    WriteDibHeader();
}

void PxImage::SetLastError(const char* text) {
    // Copies at most the buffer size minus one and always terminates, so a long text is cut short,
    // not overrun.
    std::strncpy(Props.LastError, text, sizeof Props.LastError - 1);
    Props.LastError[sizeof Props.LastError - 1] = '\0';
}

// Without LittleEndianHost the bytes are swapped; with it the value passes through unchanged.
uint16_t PxImage::ToHostOrder16(uint16_t v) const { return Props.LittleEndianHost ? v : Swap16(v); }

uint32_t PxImage::ToHostOrder32(uint32_t v) const { return Props.LittleEndianHost ? v : Swap32(v); }

// Converts every header field in place; the 16-bit fields use the 16-bit swap.
void PxImage::FixInfoHeaderOrder(BITMAPINFOHEADER* header) const {
    if (header == nullptr) return;
    header->biSize = ToHostOrder32(header->biSize);
    header->biWidth = static_cast<int32_t>(ToHostOrder32(static_cast<uint32_t>(header->biWidth)));
    header->biHeight = static_cast<int32_t>(ToHostOrder32(static_cast<uint32_t>(header->biHeight)));
    header->biPlanes = ToHostOrder16(header->biPlanes);
    header->biBitCount = ToHostOrder16(header->biBitCount);
    header->biCompression = ToHostOrder32(header->biCompression);
    header->biSizeImage = ToHostOrder32(header->biSizeImage);
    header->biXPelsPerMeter =
        static_cast<int32_t>(ToHostOrder32(static_cast<uint32_t>(header->biXPelsPerMeter)));
    header->biYPelsPerMeter =
        static_cast<int32_t>(ToHostOrder32(static_cast<uint32_t>(header->biYPelsPerMeter)));
    header->biClrUsed = ToHostOrder32(header->biClrUsed);
    header->biClrImportant = ToHostOrder32(header->biClrImportant);
}

void PxImage::WriteDibHeader() {
    // A borrower's block belongs to another image: it is not this image's to rewrite.
    if (Dib && !IsBorrowing()) std::memcpy(Dib.get(), &Head, kHeaderSize);
}

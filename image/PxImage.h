#pragma once
// PxImage: the one image type of the program. One device-independent bitmap (header copy, palette,
// bottom-up pixel rows in one heap block), the image's settings, its bookkeeping, and optional side
// planes (selection mask, alpha plane) and owned layers and frames.
//
// Layout rules that every codec, filter and transform relies on:
// - row 0 is the bottom row of the picture, every row is RowBytes long (a multiple of 4);
// - 1, 4 and 8 bits per pixel are palette indices (leftmost pixel in the most significant bits),
//   24 bits per pixel are blue, green, red bytes; no other depth is ever stored;
// - colours are RGBQUAD values: blue, green, red and a fourth byte (alpha where an alpha plane is involved).
//
// Errors: operations return bool (or null) and leave the reason in LastError; nothing throws out.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class PxFile;
class PxImage;
namespace plat {
class TBitmap;
class TDeviceContext;
struct TRect;
}  // namespace plat

// The Windows bitmap header, with fixed-width fields (Windows LONG and DWORD are 32 bits everywhere).
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the header copy in the DIB block is 40 bytes");

// A palette entry and the library's colour value: blue in the first (low) byte.
struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
    friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};
static_assert(sizeof(RGBQUAD) == 4);

// A colour in the platform's order: red in the low byte, then green, then blue.
using COLORREF = uint32_t;

// Format codes (the value of Format and the argument of Load, Save, Encode, Decode).
enum ImageFormat : uint32_t {
    PXIMAGE_FORMAT_UNKNOWN = 0,
    PXIMAGE_FORMAT_BMP = 1,
    PXIMAGE_FORMAT_GIF = 2,
    PXIMAGE_FORMAT_JPG = 3,
    PXIMAGE_FORMAT_PNG = 4,
    PXIMAGE_FORMAT_ICO = 5,
    PXIMAGE_FORMAT_TIF = 6,
    PXIMAGE_FORMAT_TGA = 7,
    PXIMAGE_FORMAT_PCX = 8,
    PXIMAGE_FORMAT_WBMP = 9,
    PXIMAGE_FORMAT_WMF = 10,
};
constexpr uint32_t PXIMAGE_FORMAT_COUNT = 11;

// Largest pixel area an image may have, in bytes (row padding included).
constexpr uint64_t PXIMAGE_MAX_MEMORY = 268435456;

// The 32-bit value of a colour: blue in the low byte, the fourth byte in the high byte.
uint32_t QuadToValue(RGBQUAD c);
RGBQUAD ValueToQuad(uint32_t v);
// A platform colour (red low) as a library colour (blue low), fourth byte 0.
RGBQUAD ColorRefToQuad(COLORREF c);

// Frees blocks that the image library allocates with calloc (DIB blocks, planes, stream buffers).
struct PxFreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using PxBytes = std::unique_ptr<uint8_t[], PxFreeDeleter>;
// A zero-filled block of n bytes, or null when it cannot be allocated.
PxBytes PxAllocZeroed(size_t n);

// A byte block that an image either owns or shares with the image it borrows from; only an owned
// block is freed. Moving it leaves the source empty.
class PxBlock {
  public:
    PxBlock() = default;
    PxBlock(PxBlock&& other) noexcept;
    PxBlock& operator=(PxBlock&& other) noexcept;
    uint8_t* get() const { return Data; }
    explicit operator bool() const { return Data != nullptr; }
    void Adopt(PxBytes bytes);
    void Share(uint8_t* data);
    void Reset();

  private:
    PxBytes Owned;
    uint8_t* Data = nullptr;
};

// Bounding box of the selection: rows counted from the bottom, left and bottom inclusive,
// right and top exclusive.
struct PxSelectionBox {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    friend bool operator==(const PxSelectionBox&, const PxSelectionBox&) = default;
};

// One-entry cache of FindNearestIndex; every palette change clears Valid.
struct PxNearestCache {
    RGBQUAD Color{};
    uint8_t Index = 0;
    bool Valid = false;
};

// The image's settings: copied by CopyFrom, CopyPropsFrom and MoveFrom, and handed by the dispatch
// to every codec object it builds.
struct PxImageProps {
    uint32_t Format = PXIMAGE_FORMAT_UNKNOWN;
    char LastError[256] = {};
    int32_t Progress = 0;     // 0..100, written by long operations
    int32_t StopRequest = 0;  // non-zero stops long operations; -1 asks decoders for the dimensions only
    // Raised (non-zero) by another thread to stop the long operation running on this image and on
    // the codec objects the dispatch makes for it. Borrowed, and copied with the settings: the flag
    // must outlive every image that carries it, or be taken off with SetStopSignal(nullptr).
    const std::atomic<int32_t>* StopSignal = nullptr;
    int32_t TransparentIndex = -1;
    RGBQUAD TransparentColor{};  // for true-colour images; its fourth byte is 0
    float Quality = 90.0f;       // encoder quality
    uint8_t DecodeScale = 0;     // JPEG decoding scale denominator; 0 and 1 mean full size
    int32_t FrameToDecode = 0;
    uint32_t FrameDelay = 0;  // hundredths of a second (GIF)
    int32_t XDpi = 96;
    int32_t YDpi = 96;
    uint8_t AlphaMax = 255;
    bool PaletteAlpha = false;  // the palette's fourth byte carries alpha
    bool Enabled = true;        // drawing does nothing when false
    int32_t XOffset = 0;        // position of a frame inside the logical screen (GIF)
    int32_t YOffset = 0;
    uint32_t CodecOptions[PXIMAGE_FORMAT_COUNT] = {};  // one option word per format code
    uint8_t GifDisposal = 0;
    bool ReadAllFrames = false;  // a multi-frame decoder keeps every frame in the frame array
    bool LittleEndianHost = true;
};

// The image's bookkeeping: what describes this image's own buffers. Never copied from another image;
// MoveFrom hands it over together with the buffers it describes.
struct PxImageBook {
    uint32_t RowBytes = 0;
    uint8_t* Pixels = nullptr;        // row 0 inside the DIB block
    PxImage* BorrowedFrom = nullptr;  // non-null: this image shares that image's buffers, owns none
    int32_t FrameCount = 0;           // frames (or pages) found by the last decode
    PxSelectionBox SelectionBox{};
    PxNearestCache NearestCache;
};

class PxImage {
  public:
    // An empty image (no DIB block) with the default settings and the given format code.
    explicit PxImage(uint32_t format = PXIMAGE_FORMAT_UNKNOWN);
    // The defaults, then Create; test IsValid for the result (LastError says why it failed).
    PxImage(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format);
    // A deep copy of source (CopyFrom with the three flags); test IsValid for the result.
    PxImage(const PxImage& source, bool copyPixels = true, bool copySelection = true, bool copyAlpha = true);
    PxImage& operator=(const PxImage&) = delete;
    virtual ~PxImage();

    // ---- whole image ----
    // A new zeroed bitmap; returns the DIB block, or null with LastError (a borrowing image: null,
    // LastError unchanged). Depth rounds up to 1, 4, 8 or 24.
    uint8_t* Create(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format);
    // Frees DIB block, planes and layers (settings and header stay); false for a borrowing image.
    bool ReleaseBuffers();
    // Frees the frames; false for a borrowing image.
    bool ReleaseFrames();
    // A deep copy of source's settings, header and bitmap, and of its selection and alpha when asked;
    // false with Create's text when the bitmap cannot be made. Copying an image into itself does nothing.
    bool CopyFrom(const PxImage& source, bool copyPixels = true, bool copySelection = true,
                  bool copyAlpha = true);
    // Copies source's settings, only while this image has no DIB block; true when copied.
    bool CopyPropsFrom(const PxImage& source);
    // Shares source's buffers without owning them (nothing for null); this image must not outlive source.
    void BorrowFrom(PxImage* source);
    // Takes over source's header, settings, buffers and layers (and frames when withFrames), leaving
    // source at the constructor defaults; false, changing nothing, when this image borrows.
    bool MoveFrom(PxImage& source, bool withFrames = true);
    // Fills the pixel area with one index or byte value (expanded to every packed pixel).
    void ClearPixels(uint8_t value);
    // Address of row n (0 = bottom row), or null without DIB block or for n outside 0..height-1.
    uint8_t* GetRowPointer(int32_t n) const;
    // Header, palette and pixel bytes of the DIB block.
    uint32_t GetDibSize() const;
    bool IsInside(int32_t x, int32_t y) const;
    // Luminance of blue-green-red triplet a minus that of b.
    static int32_t CompareLuminance(const uint8_t* a, const uint8_t* b);
    // (B x 117 + G x 601 + R x 306) >> 10.
    static uint8_t Luminance(uint8_t blue, uint8_t green, uint8_t red);

    // ---- accessors ----
    int32_t GetWidth() const { return Head.biWidth; }
    int32_t GetHeight() const { return Head.biHeight; }
    int32_t GetBpp() const { return Head.biBitCount; }
    int32_t GetRowBytes() const { return static_cast<int32_t>(Book.RowBytes); }
    int32_t GetPaletteSize() const { return static_cast<int32_t>(Head.biClrUsed); }
    bool HasPalette() const { return Head.biClrUsed != 0; }
    uint8_t* GetDib() const { return Dib.get(); }
    uint8_t* GetBits() const { return Book.Pixels; }
    bool IsValid() const { return static_cast<bool>(Dib); }
    bool IsBorrowing() const { return Book.BorrowedFrom != nullptr; }
    uint32_t GetFormat() const { return Props.Format; }
    // Codes 1..10 are stored (true); anything else stores 0 (false).
    bool SetFormat(uint32_t code);
    // 1..10 unchanged, anything else 0.
    static uint32_t GetFormatIndex(uint32_t code);
    // The option word of the format code's slot; for an unknown code, the slot of the image's own format.
    uint32_t GetFormatOptions(uint32_t code) const;
    bool SetFormatOptions(uint32_t options, uint32_t code);
    // Quality rounded to an integer.
    int32_t GetQuality() const;
    void SetQuality(uint8_t quality);
    uint8_t GetDecodeScale() const { return Props.DecodeScale; }
    void SetDecodeScale(uint8_t scale) { Props.DecodeScale = scale; }
    void SetStopRequest(int32_t value) { Props.StopRequest = value; }
    // A flag another thread may raise while a long operation runs (null: none); see PxImageProps.
    void SetStopSignal(const std::atomic<int32_t>* signal) { Props.StopSignal = signal; }
    // True when another thread raised the stop signal.
    bool StopSignalled() const {
        return Props.StopSignal != nullptr && Props.StopSignal->load(std::memory_order_relaxed) != 0;
    }
    // True when long operations should end: a stop request, or a raised stop signal.
    bool StopRequested() const { return Props.StopRequest != 0 || StopSignalled(); }
    int32_t GetFrameCount() const { return Book.FrameCount; }
    // Frame i of the frame array (of the image this one borrows from, when borrowing), or null.
    PxImage* GetFrame(int32_t i) const;
    // Entries of the frame array (filled by a multi-frame decoder when ReadAllFrames is set).
    int32_t GetFrameArraySize() const;
    int32_t GetLayerCount() const { return static_cast<int32_t>(Layers.size()); }
    void SetFrameOffset(int32_t x, int32_t y);
    void SetGifDisposal(uint8_t method) { Props.GifDisposal = method; }
    uint8_t GetGifDisposal() const { return Props.GifDisposal; }
    void SetReadAllFrames(bool flag) { Props.ReadAllFrames = flag; }
    int32_t GetTransparentIndex() const { return Props.TransparentIndex; }
    bool HasTransparentIndex() const { return Props.TransparentIndex >= 0; }
    // Stores i when it is below the palette size (signed comparison, so -1 clears it), else 0.
    void SetTransparentIndex(int32_t i);
    // Stores c with its fourth byte cleared.
    void SetTransparentColor(RGBQUAD c);
    // The transparent colour; for a palette image with a transparent index, that palette entry.
    RGBQUAD GetTransparentColor() const;
    int32_t GetXDpi() const { return Props.XDpi; }
    int32_t GetYDpi() const { return Props.YDpi; }
    // Stores d (96 when d <= 0) and the matching pixels per metre in the header and its copy.
    void SetXDpi(int32_t d);
    void SetYDpi(int32_t d);
    const char* GetLastErrorText() const { return Props.LastError; }
    // Copies at most 255 characters of text into LastError.
    void SetLastError(const char* text);
    uint16_t ToHostOrder16(uint16_t v) const;
    uint32_t ToHostOrder32(uint32_t v) const;
    void FixInfoHeaderOrder(BITMAPINFOHEADER* header) const;
    // Writes the working header into the DIB block's header copy.
    void WriteDibHeader();

    // ---- pixels (x from the left, y from the bottom) ----
    // Palette images: the index at (x, y); outside: the transparent index, else the index of (0, 0).
    uint8_t GetPixelIndex(int32_t x, int32_t y) const;
    uint8_t GetPixelIndexUnchecked(int32_t x, int32_t y) const;
    void SetPixelIndex(int32_t x, int32_t y, uint8_t index);
    void SetPixelIndexUnchecked(int32_t x, int32_t y, uint8_t index);
    RGBQUAD GetPixelColor(int32_t x, int32_t y, bool withAlpha = true) const;
    RGBQUAD GetPixelColorUnchecked(int32_t x, int32_t y, bool withAlpha = true) const;
    uint8_t GetPixelLuminance(int32_t x, int32_t y) const;
    void SetPixelColor(int32_t x, int32_t y, RGBQUAD color, bool withAlpha = false);
    void SetPixelColorUnchecked(int32_t x, int32_t y, RGBQUAD color, bool withAlpha = false);
    void SetPixelColorRef(int32_t x, int32_t y, COLORREF color);
    // Address of the pixel's blue byte (no bounds check); null for palette images or without pixels.
    uint8_t* GetPixelPointer24(int32_t x, int32_t y) const;
    // Swaps the first and third byte of each 3-byte group of a 24-bpp row buffer.
    void SwapRedBlue(uint8_t* buffer, uint32_t length) const;

    // ---- palette ----
    RGBQUAD* GetPalette() const;
    uint32_t GetPaletteBytes() const { return Head.biClrUsed * 4; }
    uint32_t GetPaletteQuad(uint8_t i) const;
    // False without a palette or for i not below its size.
    bool GetPaletteRgb(uint8_t i, uint8_t* red, uint8_t* green, uint8_t* blue) const;
    void SetPaletteEntry(uint8_t i, uint8_t red, uint8_t green, uint8_t blue, uint8_t fourth = 0);
    void SetPaletteQuad(uint8_t i, uint32_t value);
    void SetPaletteChannels(uint32_t n, const uint8_t* red, const uint8_t* green, const uint8_t* blue);
    void SetPaletteRgb(const uint8_t* rgbTriplets, uint32_t n);
    void SetPaletteQuads(const RGBQUAD* entries, uint32_t n);
    void SetGrayRamp();
    // Every entry i is (i, i, i).
    bool IsGrayRamp() const;
    bool PaletteHasAlpha() const;
    // Exchanges entries i and j and the pixels that use them; nothing unless both are inside the palette.
    void SwapIndices(uint8_t i, uint8_t j);
    uint32_t GetImportantColors() const { return Head.biClrImportant; }
    void SetImportantColors(uint32_t n);
    void SetStandardPalette();
    uint8_t FindNearestIndex(RGBQUAD color);

    // ---- alpha plane ----
    bool HasAlpha() const { return static_cast<bool>(AlphaPlane); }
    bool CreateAlpha();
    void DeleteAlpha();
    void InvertAlpha();
    bool CopyAlphaFrom(const PxImage& source);
    // The 8-bit grey-ramp source's indices become the alpha plane; false for other sources or sizes.
    bool SetAlphaFromGray(const PxImage& source);
    void SetAlpha(int32_t x, int32_t y, uint8_t alpha);
    uint8_t GetAlpha(int32_t x, int32_t y) const;
    uint8_t* GetAlphaPointer(int32_t x, int32_t y) const;
    uint8_t GetAlphaUnchecked(int32_t x, int32_t y) const;
    uint8_t GetAlphaMax() const { return Props.AlphaMax; }
    bool FlipAlpha();
    bool MirrorAlpha();

    // ---- selection ----
    bool HasSelection() const { return static_cast<bool>(SelectionMask); }
    bool CreateSelection();
    bool DeleteSelection();
    // True without a mask; otherwise the mask byte is non-zero (callers pass inside coordinates).
    bool IsSelected(int32_t x, int32_t y) const;
    // Selects the rectangle between two inclusive corners with the level; grows the box.
    bool AddSelectionRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t level);
    bool CopySelectionFrom(const PxImage& source);
    void SetSelectionLevel(int32_t x, int32_t y, uint8_t level);
    uint8_t GetSelectionLevel(int32_t x, int32_t y) const;
    PxSelectionBox GetSelectionBox() const { return Book.SelectionBox; }
    bool FlipSelection();
    bool MirrorSelection();

    // ---- geometry and depth transforms ----
    // Each builds its result in a new image and hands it over, so on failure the image is unchanged;
    // false without a DIB block, and false with the new image's LastError when it cannot be made.
    // An 8-bpp grey image, grey = (B x 117 + G x 601 + R x 306) >> 10; selection and alpha kept.
    bool ConvertToGray();
    // Exchanges row k with row height - 1 - k; false when the row buffer cannot be had.
    bool FlipTopBottom(bool flipSelection = false, bool flipAlpha = true);
    // Pixel x becomes pixel width - 1 - x.
    bool MirrorLeftRight(bool mirrorSelection = false, bool mirrorAlpha = true);
    // A quarter turn counter-clockwise (clockwise) with alpha plane, selection mask and box; the
    // result goes to destination when given, else replaces this image.
    bool RotateLeft(PxImage* destination = nullptr);
    bool RotateRight(PxImage* destination = nullptr);
    // The negative: colour bytes, or the palette of a colour palette image.
    bool InvertColors();
    // A 1-, 4- or 8-bpp image on the given palette (colors entries, 0 = all) or the standard one,
    // optionally with error diffusion; false with LastError for a target above the current depth or
    // not 1, 4 or 8, and false (image unchanged) when a stop request ends the work.
    bool DecreaseBpp(uint32_t bpp, bool errorDiffusion, const RGBQUAD* palette = nullptr, uint32_t colors = 0);
    // 4, 8 or 24 bpp with the same colours; false for other targets, a lower target, or a stop request.
    bool RaiseBpp(uint32_t bpp);
    // The piece between left..right and top..bottom (rows counted from the TOP, right and bottom
    // exclusive, clamped, reversed corners swapped) without the selection; false when it is empty.
    bool CropRect(int32_t left, int32_t top, int32_t right, int32_t bottom, PxImage* destination = nullptr);


    // ---- tone and colour filters ----
    // Each works on the region (the selection box with its mask, else the whole image), false without a
    // DIB block. Palette images other than the 8-bpp grey ramp change their palette (tone filters) or
    // are filtered in true colour and brought back to their depth and palette (blur, unsharp mask).
    // Brightness is added, contrast in percent scales around 128 (-100 gives flat grey).
    bool AdjustBrightnessContrast(int32_t brightness, int32_t contrast);
    bool OffsetChannels(int32_t red, int32_t green, int32_t blue);
    // Output = 255 x (input / 255)^(1 / gamma), truncated; 0 and 255 stay; false unless gamma > 0.
    bool ApplyGamma(float gamma);
    // Entry v of the 256-byte table is the new value of a channel byte v; false for an empty selection.
    bool ApplyLookupTable(const uint8_t* table);
    // AdjustBrightnessContrast(brightness, contrast) followed by ApplyGamma(gamma) in one pass of one
    // composed table: byte for byte the result of the two calls, in half their time. False as they
    // are: unless gamma > 0 (nothing changed), for an empty selection.
    bool AdjustLight(int32_t brightness, int32_t contrast, float gamma);
    // The tables AdjustBrightnessContrast and ApplyGamma apply; the gamma table is empty (false)
    // for a gamma they refuse.
    using ToneTable = std::array<uint8_t, 256>;
    static ToneTable BrightnessContrastTable(int32_t brightness, int32_t contrast);
    static bool GammaTable(float gamma, ToneTable& table);
    // A Gaussian blur into destination, or in place without one; false with LastError when a work
    // image cannot be made, false (image unchanged) when a stop request ends it.
    bool BlurGaussian(float radius, PxImage* destination = nullptr);
    // source + amount x (source - blurred) for every byte that differs from its blur by threshold or
    // more; a negative amount softens. False (image unchanged) for an empty region.
    bool ApplyUnsharpMask(float radius, float amount, int32_t threshold);
    // Pulls red towards min(blue, green), fully at the centre of the region, not at all from about
    // 0.45 of its side outwards; the strength does not change the result.
    bool RemoveRedEye(float strength);
    // The blur's odd-length weights (summing to 1); empty for a radius that is not a number or would
    // need more than kMaxBlurTaps taps.
    static std::vector<float> BuildGaussianKernel(float radius);
    // For each tap t and byte v, v x weights[t] at [t x 256 + v].
    static std::vector<float> BuildKernelLookup(const std::vector<float>& weights);
    // Convolves a line of pixels channel by channel; near the ends only the taps inside the line count.
    static void BlurLine(const float* lookup, const float* weights, int32_t length, const uint8_t* source,
                         uint8_t* destination, int32_t pixels, int32_t bytesPerPixel);
    static constexpr int32_t kMaxBlurTaps = 4097;

private:
    bool QuarterTurn(PxImage* destination, bool counterClockwise);
    bool TakeResult(PxImage& result, PxImage* destination);

public:
    // ---- streams and formats ----
    // Encodes into a temporary file beside fileName and renames it over fileName only on success;
    // false with LastError unchanged when the file cannot be created.
    // The encoder's settings are this image's, not arguments: set them before saving. Encode lends
    // the whole image to the format's codec object (BorrowFrom), which reads Quality (SetQuality:
    // the JPEG quality, also TIFF's JPEG compression), the format's option word (SetFormatOptions:
    // JPEG coding, PNG interlace, TIFF compression), XDpi and YDpi (JPEG, TIFF, PCX; BMP keeps the
    // header's resolution), the transparent index or colour and palette alpha (GIF, PNG, ICO), and
    // a GIF frame's delay, offsets and disposal. Only the encoder's error text comes back.
    bool Save(const std::string& fileName, uint32_t format);
    // Decodes the file in the given format, then by detection; false with LastError unchanged when the
    // file cannot be opened, else with the requested format's text.
    bool Load(const std::string& fileName, uint32_t format);
    bool EncodeFile(FILE* stream, uint32_t format);
    bool DecodeFile(FILE* stream, uint32_t format);
    // Writes this image in the format; false with the codec's text, or "Encode: Unknown format".
    bool Encode(PxFile* stream, uint32_t format);
    // Reads an image in the format (0: detect); on failure this image keeps its content.
    bool Decode(PxFile* stream, uint32_t format);
    // The check at the start of every decoder: true (refuse) with LastError when there is no stream.
    bool RejectDecode(PxFile* stream);
    // The check at the start of every encoder: true (refuse) with LastError when there is no stream or
    // no DIB block.
    bool RejectEncode(PxFile* stream);

    // ---- drawing ----
    // Draws the image with its top-left corner at (x, y) at width x height (-1: the image's own
    // size), inside clip when one is given; a transparent index or colour, an alpha plane and palette
    // alpha blend over what the context holds, smooth reads each pixel by bilinear interpolation (or
    // area averaging when shrinking). The context's clip is as before afterwards. False, drawing
    // nothing, without pixels or context, for a size below 1 or when Enabled is off.
    bool DrawTo(plat::TDeviceContext* dc, int32_t x, int32_t y, int32_t width = -1, int32_t height = -1,
                const plat::TRect* clip = nullptr, bool smooth = false) const;
    // Stretches the image over the rectangle by whole pixels (-1: the image's own size); a transparent
    // index or colour leaves the context unchanged there, the alpha plane is not used. False as DrawTo.
    bool StretchTo(plat::TDeviceContext* dc, int32_t x, int32_t y, int32_t width = -1, int32_t height = -1) const;
    // StretchTo with the rectangle's left, top, width and height.
    bool StretchToRect(plat::TDeviceContext* dc, const plat::TRect& rect) const;
    // Makes the image a 24-bpp copy of the bitmap (format 0). False for a borrowing image or a null or
    // empty bitmap, with Create's text when the image cannot be made, "GetDIBits failed" when no row
    // could be read.
    bool CreateFromBitmapHandle(const plat::TBitmap* bitmap);

    // ---- interpolation and resampling ----
    // What a point outside the image reads; any other code gives the replacement colour.
    enum OverflowMethod : uint8_t {
        OverflowColour = 1,       // the replacement colour
        OverflowBackground = 2,   // the transparent colour when a transparent index is set
        OverflowTransparent = 3,  // the replacement colour made transparent
        OverflowWrap = 4,         // coordinates modulo the size
        OverflowRepeat = 5,       // the nearest edge pixel
        OverflowMirror = 6,       // coordinates reflected at the edges
    };
    // How GetColorInterpolated reads between pixels; 0 and codes above 18 are bilinear.
    enum InterpolationMethod : uint8_t {
        InterpolateNearest = 1,
        InterpolateBilinear = 2,
        InterpolateBSpline = 3,
        InterpolateBicubic = 4,
        InterpolateBicubicHalf = 5,  // the general cubic with a = -0.5
        InterpolateLanczos = 6,
        InterpolateBox = 7,
        InterpolateHermite = 8,
        InterpolateHamming = 9,
        InterpolateSinc = 10,
        InterpolateBlackman = 11,
        InterpolateBessel = 12,
        InterpolateGaussian = 13,
        InterpolateQuadratic = 14,
        InterpolateMitchell = 15,
        InterpolateCatmullRom = 16,
        InterpolateHanning = 17,
        InterpolatePower = 18,
    };
    // Moves a point outside the image inside by wrap, repeat or mirror; other methods, points inside
    // and images without pixels leave it.
    void ResolveOverflow(int32_t& x, int32_t& y, uint8_t method) const;
    void ResolveOverflowF(float& x, float& y, uint8_t method) const;
    // The colour (fourth byte: alpha from the plane) at whole coordinates, outside ones by the method;
    // replacement null means white with fourth byte 0.
    RGBQUAD GetColorWithOverflow(int32_t x, int32_t y, uint8_t method, const RGBQUAD* replacement = nullptr) const;
    // The colour at fractional coordinates by the interpolation method; weighted methods are normalised,
    // so a flat image reads its own colour everywhere inside. Non-finite coordinates read the replacement.
    RGBQUAD GetColorInterpolated(float x, float y, uint8_t interpolation, uint8_t overflow,
                                 const RGBQUAD* replacement = nullptr) const;
    // The average colour of the width x height area around the centre; an area without surface reads the
    // interpolated colour at its centre.
    RGBQUAD GetAreaColor(float centreX, float centreY, float width, float height, uint8_t interpolation,
                         uint8_t overflow, const RGBQUAD* replacement = nullptr) const;
    static void AddWeightedColor(RGBQUAD color, float weight, float& red, float& green, float& blue, float& alpha);
    // Interpolation kernels: the weight of a sample at distance x.
    static float WeightBSpline(float x);
    static float WeightCubic(float x);
    static float WeightGeneralCubic(float x, float a);
    static float WeightLanczos(float x, float radius);
    static float WeightBox(float x);
    static float WeightHermite(float x);
    static float WeightHamming(float x);
    static float WeightSinc(float x);
    static float WeightBlackman(float x);
    static float WeightBessel(float x);
    static float WeightGaussian(float x);
    static float WeightQuadratic(float x);
    static float WeightMitchell(float x);
    static float WeightCatmullRom(float x);
    static float WeightHanning(float x);
    static float WeightPower(float x, float exponent);
    // J1, the Bessel function of the first kind of order 1, to single precision.
    static float BesselOrder1(float x);

    // Scales to newWidth x newHeight keeping the depth and palette: mode 1 nearest, 2 B-spline, others
    // bilinear (area averaging when a 24-bpp image shrinks both ways); an alpha plane follows by nearest.
    // The result goes into destination, or into this image when null. False without pixels or for a size
    // below 1 (LastError unchanged), or with the new image's LastError when it cannot be made; the image
    // then keeps its content.
    bool ResampleTo(int32_t newWidth, int32_t newHeight, int32_t mode = 0, PxImage* destination = nullptr);
    // As ResampleTo, always giving 24 bpp: mode 1 nearest, others bilinear or area averaging; the alpha
    // plane follows (by nearest) only when withAlpha.
    bool ResampleTrueColor(int32_t newWidth, int32_t newHeight, int32_t mode = 0, PxImage* destination = nullptr,
                           bool withAlpha = false);

    BITMAPINFOHEADER Head{};  // the working copy of the bitmap header
    PxImageProps Props;       // settings

  protected:
    // Makes the frame array n entries long, all empty (multi-frame decoders fill it).
    void ResizeFrames(int32_t n);
    void SetFrame(int32_t i, std::unique_ptr<PxImage> frame);
    void SetFrameCount(int32_t n) { Book.FrameCount = n; }

    PxImageBook Book;

  private:
    void ResetToDefaults(uint32_t format);
    void SetEmptySelectionBox();
    void ClearNearestCache() { Book.NearestCache.Valid = false; }
    void SetPaletteBytes(uint32_t i, uint8_t red, uint8_t green, uint8_t blue);
    size_t PlaneSize() const;
    int32_t PelsPerMeter(int32_t dpi) const;
    void SetPixelIndexRaw(int32_t x, int32_t y, uint8_t index);
    RGBQUAD PixelColorAt(int32_t x, int32_t y, bool withAlpha, uint8_t trueColorFourth) const;

    PxBlock Dib;            // header copy, palette, pixel rows; empty while the image is empty
    PxBlock SelectionMask;  // width x height bytes, rows bottom-up
    PxBlock AlphaPlane;     // width x height bytes, rows bottom-up; 255 is opaque
    std::vector<std::unique_ptr<PxImage>> Layers;
    std::vector<std::unique_ptr<PxImage>> Frames;
};

// The GIF encoder: one image, an animation, or a true-colour image as tiles with their own palettes,
// with three coders (LZW, uncompressed, run-length) that all emit codes a standard decoder reads.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "image/PxCodecKit.h"
#include "image/PxFile.h"
#include "image/PxImageGIF.h"

namespace {

constexpr char kWriteError[] = "Write Error in GIF file";
constexpr char kTooWide[] = "GIF image larger than 65535 pixels";
constexpr char kNoFile[] = "invalid file pointer";
constexpr char kNoImages[] = "multipage GIF, no images!";
constexpr char kBadImage[] = "Bad image pointer";
constexpr char kEmptyImage[] = "Empty image";
constexpr char kTrueColourFrame[] =
    "PxImageGIF::Encode cannot create animated GIFs with a true color frame. Use DecreaseBpp before";

constexpr int32_t kTileWidth = 17;
constexpr int32_t kTileHeight = 15;
constexpr int32_t kMaxCodes = 4096;
constexpr int32_t kHashSize = 5003;

}  // namespace

// The output: bytes gathered in a buffer and written in large pieces; the first failed write is
// remembered and reported when the encode ends.
struct PxImageGIF::Writer {
    explicit Writer(PxFile* s) : stream(s) {}

    void Put(uint8_t b) {
        bytes.push_back(b);
        if (bytes.size() >= 65536) Drain();
    }
    void Put(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) Put(p[i]);
    }
    void Drain() {
        if (!failed && !pxkit::WriteAll(stream, bytes.data(), bytes.size())) failed = true;
        bytes.clear();
    }
    // Writes what is left and flushes; false when any write failed.
    bool Finish() {
        Drain();
        if (!stream->Flush() || stream->Error() != 0) failed = true;
        return !failed;
    }

    PxFile* stream;
    std::vector<uint8_t> bytes;
    bool failed = false;
};

namespace {

// Packs codes least significant bit first into data sub-blocks of up to 255 bytes, at the code width
// that a decoder reading them will use: the width follows the decoder's table, which gains one entry
// for every code but the first after a clear code and widens when its next free slot reaches 2^width.
class CodeOutput {
  public:
    CodeOutput(PxImageGIF::Writer& out, int32_t initialWidth)
        : Out(out),
          InitialWidth(initialWidth),
          Width(initialWidth),
          Clear(1 << (initialWidth - 1)),
          End(Clear + 1),
          FirstFree(Clear + 2),
          Slot(FirstFree) {}

    int32_t ClearCode() const { return Clear; }
    int32_t EndCode() const { return End; }
    int32_t FirstFreeCode() const { return FirstFree; }
    // The decoder's next free table slot, and whether the next code is the first after a clear.
    int32_t NextSlot() const { return Slot; }
    bool AfterClear() const { return FreshTable; }

    void Emit(int32_t code) {
        Accumulator |= uint32_t(code) << Bits;
        Bits += Width;
        while (Bits >= 8) {
            AddByte(static_cast<uint8_t>(Accumulator));
            Accumulator >>= 8;
            Bits -= 8;
        }
        Follow(code);
    }
    // The remaining bits and the last packet.
    void Finish() {
        if (Bits > 0) AddByte(static_cast<uint8_t>(Accumulator));
        Accumulator = 0;
        Bits = 0;
        if (Count > 0) {
            Out.Put(static_cast<uint8_t>(Count));
            Out.Put(Packet, static_cast<size_t>(Count));
            Count = 0;
        }
    }

  private:
    void Follow(int32_t code) {
        if (code == Clear) {
            Width = InitialWidth;
            Slot = FirstFree;
            FreshTable = true;
            return;
        }
        if (FreshTable) {
            FreshTable = false;
            return;
        }
        if (Slot < (1 << Width)) ++Slot;
        if (Slot >= (1 << Width) && Width < 12) ++Width;
    }
    void AddByte(uint8_t b) {
        Packet[Count++] = b;
        if (Count == 255) {
            Out.Put(uint8_t{255});
            Out.Put(Packet, 255);
            Count = 0;
        }
    }

    PxImageGIF::Writer& Out;
    const int32_t InitialWidth;
    int32_t Width;
    const int32_t Clear, End, FirstFree;
    int32_t Slot;
    bool FreshTable = true;
    uint32_t Accumulator = 0;
    int32_t Bits = 0;
    uint8_t Packet[255] = {};
    int32_t Count = 0;
};

}  // namespace

void PxImageGIF::WriteWord(Writer& out, uint32_t w) {
    out.Put(static_cast<uint8_t>(w));
    out.Put(static_cast<uint8_t>(w >> 8));
}

void PxImageGIF::WriteHeader(Writer& out) {
    if (GetWidth() > 65535 || GetHeight() > 65535) pxkit::Fail(kTooWide);
    out.Put("GIF89a", 6);
    WriteWord(out, static_cast<uint32_t>(GetWidth()));
    WriteWord(out, static_cast<uint32_t>(GetHeight()));
    const int32_t bits = GetBpp() - 1;
    out.Put(static_cast<uint8_t>(HasPalette() ? 0x80 | bits << 4 | bits : 0x11));
    out.Put(uint8_t{0});  // background index
    out.Put(uint8_t{0});  // aspect ratio
    WriteColourTable(out);
}

void PxImageGIF::WriteColourTable(Writer& out) {
    const RGBQUAD* palette = GetPalette();
    for (int32_t i = 0; i < GetPaletteSize(); ++i) {
        const uint8_t rgb[3] = {palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue};
        out.Put(rgb, 3);
    }
}

void PxImageGIF::WriteControlBlock(Writer& out) {
    const uint8_t block[3] = {'!', 0xF9, 4};
    out.Put(block, 3);
    out.Put(static_cast<uint8_t>((HasTransparentIndex() ? 1 : 0) | (GetGifDisposal() & 7) << 2));
    WriteWord(out, Props.FrameDelay);
    out.Put(static_cast<uint8_t>(GetTransparentIndex()));
    out.Put(uint8_t{0});
}

void PxImageGIF::WriteLoopBlock(Writer& out) {
    const uint8_t block[3] = {'!', 0xFF, 11};
    out.Put(block, 3);
    out.Put("NETSCAPE2.0", 11);
    out.Put(uint8_t{3});
    out.Put(uint8_t{1});
    WriteWord(out, static_cast<uint32_t>(std::max(0, LoopCount - 1)));
    out.Put(uint8_t{0});
}

void PxImageGIF::WriteComment(Writer& out) {
    const size_t length = std::strlen(Comment);
    if (length == 0) return;
    const uint8_t block[3] = {'!', 0xFE, static_cast<uint8_t>(length)};
    out.Put(block, 3);
    out.Put(Comment, length);
    out.Put(uint8_t{0});
}

int32_t PxImageGIF::NextPixel() {
    if (PixelsLeft == 0) return -1;
    --PixelsLeft;
    const uint8_t index = GetPixelIndexUnchecked(CurrentX, GetHeight() - 1 - CurrentY);
    if (++CurrentX == GetWidth()) {
        CurrentX = 0;
        ++CurrentY;
    }
    return index;
}

void PxImageGIF::WriteImageBody(Writer& out, bool localTable) {
    out.Put(uint8_t{','});
    WriteWord(out, static_cast<uint32_t>(Props.XOffset));
    WriteWord(out, static_cast<uint32_t>(Props.YOffset));
    WriteWord(out, static_cast<uint32_t>(GetWidth()));
    WriteWord(out, static_cast<uint32_t>(GetHeight()));
    out.Put(static_cast<uint8_t>(localTable ? 0x80 | (GetBpp() - 1) : 0));
    if (localTable) WriteColourTable(out);
    const int32_t codeSize = std::max(GetBpp(), 2);
    out.Put(static_cast<uint8_t>(codeSize));
    CurrentX = CurrentY = 0;
    PixelsLeft = int64_t{GetWidth()} * GetHeight();
    switch (GetFormatOptions(PXIMAGE_FORMAT_GIF)) {
        case CoderNone:
            CompressNone(out, codeSize + 1);
            break;
        case CoderRle:
            CompressRle(out, codeSize + 1);
            break;
        default:
            CompressLzw(out, codeSize + 1);
            break;
    }
    out.Put(uint8_t{0});
}

void PxImageGIF::CompressLzw(Writer& out, int32_t initialWidth) {
    CodeOutput codes(out, initialWidth);
    std::vector<int32_t> keys(kHashSize, -1);
    std::vector<uint16_t> values(kHashSize, 0);
    int32_t nextCode = codes.FirstFreeCode();
    codes.Emit(codes.ClearCode());
    int32_t prefix = NextPixel();
    for (int32_t p = NextPixel(); p >= 0; p = NextPixel()) {
        const int32_t key = (p << 12) + prefix;
        int32_t slot = (p << 4) ^ prefix;
        const int32_t step = slot == 0 ? 1 : kHashSize - slot;
        while (keys[slot] >= 0 && keys[slot] != key) {
            slot -= step;
            if (slot < 0) slot += kHashSize;
        }
        if (keys[slot] == key) {
            prefix = values[slot];
            continue;
        }
        codes.Emit(prefix);
        prefix = p;
        if (nextCode < kMaxCodes) {
            keys[slot] = key;
            values[slot] = static_cast<uint16_t>(nextCode++);
        } else {
            std::fill(keys.begin(), keys.end(), -1);
            nextCode = codes.FirstFreeCode();
            codes.Emit(codes.ClearCode());
        }
    }
    codes.Emit(prefix);
    codes.Emit(codes.EndCode());
    codes.Finish();
}

void PxImageGIF::CompressNone(Writer& out, int32_t initialWidth) {
    CodeOutput codes(out, initialWidth);
    codes.Emit(codes.ClearCode());
    for (int32_t p = NextPixel(); p >= 0; p = NextPixel()) {
        // Every pixel is its own code; a clear code before the decoder's table fills keeps the codes short.
        if (codes.NextSlot() >= kMaxCodes - 1) codes.Emit(codes.ClearCode());
        codes.Emit(p);
    }
    codes.Emit(codes.EndCode());
    codes.Finish();
}

namespace {

// Run-length coding with codes a decoder creates by itself: right after a clear code, a pixel p then the
// codes base, base + 1, base + 2 ... (each the decoder's next free slot) stand for runs of 1, 2, 3, 4 ...
// pixels p, and every entry so made keeps meaning "a run of p of that length" until the next clear.
class RunCoder {
  public:
    explicit RunCoder(CodeOutput& codes) : Codes(codes), Base(codes.FirstFreeCode()) {}

    void Run(int32_t pixel, int64_t length) {
        const bool haveRuns = TablePixel == pixel && TableMax >= 2;
        const int64_t withTable = haveRuns ? length / TableMax + (length % TableMax != 0) : length;
        if (length >= 6 && TriangleCodes(length) + 1 < withTable) Clear();
        while (length > 0) {
            if (Codes.NextSlot() >= kMaxCodes - 4) Clear();
            length -= EmitPiece(pixel, length);
        }
    }

  private:
    // Codes for a run of n after a clear: 1 + 2 + ... + k <= n, and one more for a remainder.
    static int64_t TriangleCodes(int64_t n) {
        int64_t k = 0;
        while ((k + 1) * (k + 2) / 2 <= n) ++k;
        return k + (k * (k + 1) / 2 < n);
    }
    void Clear() {
        Codes.Emit(Codes.ClearCode());
        TablePixel = -1;
        TableMax = 0;
        Extendable = false;
    }
    // Emits one code for at most length pixels of pixel; returns the pixels it stands for.
    int64_t EmitPiece(int32_t pixel, int64_t length) {
        if (Codes.AfterClear()) {
            Codes.Emit(pixel);
            TablePixel = pixel;
            TableMax = 1;
            Extendable = true;
            return 1;
        }
        int64_t run = 1;
        int32_t code = pixel;
        if (TablePixel == pixel && Extendable && TableMax + 1 <= length) {
            run = TableMax + 1;  // the decoder's next free slot: the longest run and one more pixel
            code = Codes.NextSlot();
        } else if (TablePixel == pixel && TableMax >= 2) {
            run = std::min<int64_t>(length, TableMax);
            code = run == 1 ? pixel : Base + static_cast<int32_t>(run) - 2;
        }
        // The decoder's new entry is the previous string plus this one's first pixel: one longer than
        // the longest run when the previous code was that run.
        const bool grows = Extendable && TablePixel == pixel && Codes.NextSlot() == Base + TableMax - 1;
        Codes.Emit(code);
        if (grows) ++TableMax;
        Extendable = grows && run == TableMax;
        return run;
    }

    CodeOutput& Codes;
    const int32_t Base;
    int32_t TablePixel = -1;  // the pixel whose runs of 2 .. TableMax are codes Base .. Base + TableMax - 2
    int32_t TableMax = 0;
    bool Extendable = false;  // the previous code was the run of TableMax, and the next slot follows it
};

}  // namespace

void PxImageGIF::CompressRle(Writer& out, int32_t initialWidth) {
    CodeOutput codes(out, initialWidth);
    codes.Emit(codes.ClearCode());
    RunCoder coder(codes);
    int32_t pixel = NextPixel();
    while (pixel >= 0) {
        int64_t length = 1;
        int32_t next = NextPixel();
        for (; next == pixel; next = NextPixel()) ++length;
        coder.Run(pixel, length);
        pixel = next;
    }
    codes.Emit(codes.EndCode());
    codes.Finish();
}

// ---- whole files ----

bool PxImageGIF::Encode(PxFile* stream) {
    if (RejectEncode(stream)) return false;
    if (GetBpp() > 8) {
        Writer out(stream);
        return pxkit::Guarded(*this, [&] { EncodeTrueColor(out); }) && Finished(out);
    }
    if (GetFrameArraySize() > 1) {
        std::vector<PxImage*> frames;
        for (int32_t i = 0; i < GetFrameArraySize(); ++i) frames.push_back(GetFrame(i));
        return EncodeFrames(stream, frames.data(), static_cast<int32_t>(frames.size()), false, false);
    }
    Writer out(stream);
    return pxkit::Guarded(*this,
                          [&] {
                              WriteHeader(out);
                              WriteControlBlock(out);
                              WriteComment(out);
                              WriteImageBody(out, false);
                              out.Put(uint8_t{';'});
                          }) &&
           Finished(out);
}

bool PxImageGIF::Finished(Writer& out) {
    if (out.Finish()) return true;
    SetLastError(kWriteError);
    return false;
}

bool PxImageGIF::EncodeFrames(PxFile* stream, PxImage* const* images, int32_t count, bool localColourTables,
                              bool localDisposal) {
    Writer out(stream);
    return pxkit::Guarded(*this,
                          [&] { WriteAnimation(out, images, count, localColourTables, localDisposal); }) &&
           Finished(out);
}

void PxImageGIF::WriteAnimation(Writer& out, PxImage* const* images, int32_t count, bool localColourTables,
                                bool localDisposal) {
    if (out.stream == nullptr) pxkit::Fail(kNoFile);
    if (images == nullptr || count <= 0 || images[0] == nullptr) pxkit::Fail(kNoImages);
    for (int32_t i = 0; i < count; ++i) {
        if (images[i] == nullptr) pxkit::Fail(kBadImage);
        if (!images[i]->IsValid()) pxkit::Fail(kEmptyImage);
        if (!images[i]->HasPalette()) pxkit::Fail(kTrueColourFrame);
    }
    PxImageGIF work;
    work.BorrowFrom(images[0]);
    work.WriteHeader(out);
    if (LoopCount != 1) WriteLoopBlock(out);
    for (int32_t i = 0; i < count; ++i) {
        PxImageGIF frame;
        frame.BorrowFrom(images[i]);
        frame.SetFormatOptions(GetFormatOptions(PXIMAGE_FORMAT_GIF), PXIMAGE_FORMAT_GIF);
        if (!localDisposal) frame.SetGifDisposal(GetGifDisposal());
        frame.WriteControlBlock(out);
        if (i == 0) WriteComment(out);
        frame.WriteImageBody(out, i > 0 && localColourTables);
    }
    out.Put(uint8_t{';'});
}

void PxImageGIF::EncodeTrueColor(Writer& out) {
    WriteHeader(out);
    WriteComment(out);
    PxImageGIF tile;
    tile.CopyPropsFrom(*this);
    const bool transparent = HasTransparentIndex();
    for (int32_t top = 0; top < GetHeight(); top += kTileHeight) {
        for (int32_t left = 0; left < GetWidth(); left += kTileWidth) {
            const int32_t w = std::min(kTileWidth, GetWidth() - left);
            const int32_t h = std::min(kTileHeight, GetHeight() - top);
            if ((tile.GetWidth() != w || tile.GetHeight() != h) &&
                tile.Create(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 8, PXIMAGE_FORMAT_GIF) ==
                    nullptr)
                pxkit::Fail(pxkit::kNoMemory);
            PaintTile(tile, left, top, transparent);
            tile.SetFrameOffset(left, top);
            tile.WriteControlBlock(out);
            tile.WriteImageBody(out, true);
        }
    }
    out.Put(uint8_t{';'});
}

void PxImageGIF::PaintTile(PxImageGIF& tile, int32_t left, int32_t top, bool transparent) {
    // Entry 0 is the transparent colour; each pixel of the tile brings its own entry, and takes the
    // first entry of its colour, so that pixels of the transparent colour become transparent.
    std::vector<RGBQUAD> palette(256, RGBQUAD{});
    if (transparent) palette[0] = GetTransparentColor();
    for (int32_t j = 0; j < tile.GetHeight(); ++j)
        for (int32_t k = 0; k < tile.GetWidth(); ++k)
            palette[static_cast<size_t>(1 + k + kTileWidth * j)] =
                GetPixelColorUnchecked(left + k, GetHeight() - 1 - (top + j), true);
    tile.SetPaletteQuads(palette.data(), 256);
    tile.SetTransparentIndex(transparent ? 0 : -1);
    for (int32_t j = 0; j < tile.GetHeight(); ++j)
        for (int32_t k = 0; k < tile.GetWidth(); ++k)
            tile.SetPixelIndexUnchecked(
                k, tile.GetHeight() - 1 - j,
                tile.FindNearestIndex(palette[static_cast<size_t>(1 + k + kTileWidth * j)]));
}

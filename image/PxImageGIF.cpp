// The GIF decoder. Format detection reaches it with any file, so every count and size read is checked
// before use; what composing frames holds beside the screen is weighed with it against the memory cap,
// and the work it does beyond decoding against the pixels the frames decode.
#include "image/PxImageGIF.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "image/PxCodecKit.h"
#include "image/PxFile.h"
#include "image/PxImage_Walk.h"

namespace {

// Disposal fills, saves and restores the rectangle of a frame: a sound frame's data fills its
// rectangle, so composing it costs a fixed number of passes over the pixels it decoded (a save and a
// restore, or a fill). Frames whose data leaves most of a large rectangle untouched, each disposed of
// over the whole of it, ask for work no sound file asks for: any file may spend a few screens' worth,
// and then as much as its frames decoded, three times over.
constexpr int64_t kFreeScreens = 4;
constexpr int64_t kPassesPerDecodedPixel = 3;
constexpr char kTooMuchComposing[] = "GIF frames ask for more composing than their pixels";

// Strings of at most this many pixels are copied this many bytes at a time: the buffers they are copied
// within leave room for the bytes past their end.
constexpr uint32_t kShortString = 16;

// Copies a string of length pixels; a short one as kShortString bytes, which may overlap its target
// when it is the string just before it.
void CopyString(uint8_t* to, const uint8_t* from, uint32_t length) {
    if (length <= kShortString)
        std::memmove(to, from, kShortString);
    else
        std::memcpy(to, from, length);
}

// Frames beyond this many are neither counted nor decoded.
constexpr int32_t kMaxFrames = 8192;

constexpr int kInterlaceStart[4] = {0, 4, 2, 1};
constexpr int kInterlaceStep[4] = {8, 8, 4, 2};

int32_t DepthForColours(int32_t colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : 8; }

// The disposal method of a control block: bits 2-4 of its flags.
uint8_t DisposalOf(uint8_t flags) { return static_cast<uint8_t>((flags >> 2) & 7); }

// Image rows count from the bottom, the file's from the top.
int32_t ScreenRow(const PxImage& screen, int32_t rowFromTop) { return screen.GetHeight() - 1 - rowFromTop; }

bool IsLoopBlockName(const uint8_t* name, int32_t n) {
    return n == 11 &&
           (std::memcmp(name, "NETSCAPE2.0", 11) == 0 || std::memcmp(name, "ANIMEXTS1.0", 11) == 0);
}

// ---- rows of indices: one byte an index in a line, packed at the picture's depth in its rows ----

// Sets the pixel x of a packed 1- or 4-bit row, leftmost pixel in the high bits.
void PutPacked(uint8_t* row, int32_t bpp, int32_t x, uint8_t index) {
    const int32_t perByte = 8 / bpp;
    const int shift = 8 - bpp * (x % perByte + 1);
    uint8_t& byte = row[x / perByte];
    byte = static_cast<uint8_t>((byte & ~(((1 << bpp) - 1) << shift)) | index << shift);
}

uint8_t GetPacked(const uint8_t* row, int32_t bpp, int32_t x) {
    const int32_t perByte = 8 / bpp;
    return static_cast<uint8_t>((row[x / perByte] >> (8 - bpp * (x % perByte + 1))) & ((1 << bpp) - 1));
}

// Writes length indices, cut to the row's depth, into a packed row from pixel left on: pixel by pixel
// up to a whole byte, then whole bytes, then the pixels left over.
template <int32_t Bpp>
void PutPackedIndices(uint8_t* row, int32_t left, const uint8_t* indices, int32_t length) {
    constexpr int32_t perByte = 8 / Bpp;
    constexpr uint32_t mask = (1u << Bpp) - 1;
    int32_t i = 0;
    for (; i < length && (left + i) % perByte != 0; ++i)
        PutPacked(row, Bpp, left + i, static_cast<uint8_t>(indices[i] & mask));
    for (uint8_t* out = row + (left + i) / perByte; i + perByte <= length; i += perByte) {
        uint32_t byte = 0;
        for (int32_t k = 0; k < perByte; ++k) byte = byte << Bpp | (indices[i + k] & mask);
        *out++ = static_cast<uint8_t>(byte);
    }
    for (; i < length; ++i) PutPacked(row, Bpp, left + i, static_cast<uint8_t>(indices[i] & mask));
}

// Writes length indices into the row of a picture of that depth from pixel left on.
void PutIndices(uint8_t* row, int32_t bpp, int32_t left, const uint8_t* indices, int32_t length) {
    if (bpp == 8)
        std::memcpy(row + left, indices, static_cast<size_t>(length));
    else if (bpp == 4)
        PutPackedIndices<4>(row, left, indices, length);
    else
        PutPackedIndices<1>(row, left, indices, length);
}

// Puts a frame's line of indices over the screen's (one byte each): the frame's index cut to its own
// depth and the screen's, except where it is the transparent index and the screen keeps its own.
PX_VECTORISE void BlendIndices(uint8_t* screen, const uint8_t* line, int32_t length, uint8_t frameMask,
                               uint8_t transparent, uint8_t screenMask) {
    for (int32_t i = 0; i < length; ++i) {
        const auto index = static_cast<uint8_t>(line[i] & frameMask);
        screen[i] = index == transparent ? screen[i] : static_cast<uint8_t>(index & screenMask);
    }
}

// Reads length indices of the row from pixel left on, one byte each.
void GetIndices(const uint8_t* row, int32_t bpp, int32_t left, int32_t length, uint8_t* indices) {
    if (bpp == 8) {
        std::memcpy(indices, row + left, static_cast<size_t>(length));
        return;
    }
    for (int32_t i = 0; i < length; ++i) indices[i] = GetPacked(row, bpp, left + i);
}

}  // namespace

// The stream read through a buffer of 16383 bytes; Position and Seek speak of the stream's offsets.
struct PxImageGIF::Reader {
    explicit Reader(PxFile* s) : stream(s), bufferStart(s->Tell()) {}

    int ReadByte() {
        if (pos >= fill && !Refill()) return -1;
        return buffer[pos++];
    }
    // The next part of the stream into the buffer; false at its end.
    bool Refill() {
        bufferStart += fill;
        pos = 0;
        fill = std::max<int32_t>(static_cast<int32_t>(stream->Read(buffer, 1, sizeof buffer)), 0);
        return fill > 0;
    }
    bool ReadBytes(uint8_t* out, int32_t n) {
        while (n > 0) {
            if (pos >= fill && !Refill()) return false;
            const int32_t take = std::min(n, fill - pos);
            std::memcpy(out, buffer + pos, static_cast<size_t>(take));
            out += take;
            pos += take;
            n -= take;
        }
        return true;
    }
    bool Skip(int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            if (ReadByte() < 0) return false;
        return true;
    }
    int64_t Position() const { return bufferStart + pos; }
    void Seek(int64_t position) {
        stream->Seek(position, 0);
        bufferStart = position;
        pos = fill = 0;
    }

    PxFile* stream;
    int64_t bufferStart;
    int32_t pos = 0;
    int32_t fill = 0;
    uint8_t buffer[16383];
};

// The logical screen: its size and the global colour table.
struct PxImageGIF::Screen {
    int32_t width = 0;
    int32_t height = 0;
    int32_t colours = 0;  // entries of the global table, 0 without one
    uint8_t table[768] = {};
};

// One image descriptor with its colour table (the local one, else the global one).
struct PxImageGIF::Descriptor {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int32_t colours = 0;
    uint8_t table[768] = {};
};

// What lasts from one frame to the next while the frames up to the wanted one are composed.
struct PxImageGIF::Compositor {
    int64_t budget = 0;             // pixels of composing work still justified by the pixels decoded
    uint64_t beside = 0;            // bytes held beside the screen: the saved rectangle, kept frames
    bool trueColour = false;        // the frames build one 24-bit picture
    int32_t firstTransparent = -1;  // the first frame's transparent index
    uint8_t background = 0;         // the index that disposal to background paints
    uint8_t previousDisposal = 0;
    Descriptor previous;               // the frame drawn last
    std::unique_ptr<PxImage> saved;    // the screen under a frame that restores to previous
    std::unique_ptr<PxImage> picture;  // the 24-bit picture of a true-colour file
    RGBQUAD transparentColour{};       // of the last frame, for a true-colour picture
    bool hasTransparentColour = false;

    void Spend(int64_t pixels) {
        budget -= pixels;
        if (budget < 0) pxkit::Fail(kTooMuchComposing);
    }
};

// Where a frame's decoded lines go: its rectangle on the screen, or on the true-colour picture.
struct PxImageGIF::Canvas {
    PxImage* image = nullptr;
    int32_t left = 0;
    int32_t top = 0;
    uint8_t frameMask = 0xFF;          // a frame's pixels are indices of its own depth
    int32_t transparent = -1;          // the index that leaves the screen as it is; -1 none
    const RGBQUAD* colours = nullptr;  // for a true-colour picture: the frame's colours
    std::vector<uint8_t> under;        // the screen's indices under a line with transparent pixels
    int64_t written = 0;               // pixels of the frame's lines put so far

    // Puts a decoded line (which it may change) onto its row.
    void PutLine(int32_t rowFromTop, uint8_t* line, int32_t length) {
        uint8_t* row = image->GetRowPointer(ScreenRow(*image, top + rowFromTop));
        if (colours != nullptr) {
            uint8_t* out = row + 3 * static_cast<size_t>(left);
            for (int32_t i = 0; i < length; ++i, out += 3) {
                const RGBQUAD c = colours[line[i] & frameMask];
                out[0] = c.rgbBlue;
                out[1] = c.rgbGreen;
                out[2] = c.rgbRed;
            }
            return;
        }
        const int32_t bpp = image->GetBpp();
        // The screen keeps the first frame's depth: a deeper frame's indices are cut to it.
        const auto screenMask = static_cast<uint8_t>(image->GetPaletteSize() - 1);
        if (transparent >= 0 && bpp == 8) {
            BlendIndices(row + left, line, length, frameMask, static_cast<uint8_t>(transparent), screenMask);
            return;
        }
        if (transparent >= 0) {
            under.resize(static_cast<size_t>(length));
            GetIndices(row, bpp, left, length, under.data());
            BlendIndices(under.data(), line, length, frameMask, static_cast<uint8_t>(transparent),
                         screenMask);
            PutIndices(row, bpp, left, under.data(), length);
            return;
        }
        if (frameMask < screenMask) {
            // (A packed row cuts what it is given to its own depth.)
            for (int32_t i = 0; i < length; ++i) line[i] &= frameMask;
        }
        PutIndices(row, bpp, left, line, length);
    }
};

PxImageGIF::PxImageGIF() : PxImage(PXIMAGE_FORMAT_GIF) {}

void PxImageGIF::SetComment(const char* text) {
    std::strncpy(Comment, text ? text : "", sizeof Comment - 1);
    Comment[sizeof Comment - 1] = '\0';
}

bool PxImageGIF::Decode(PxFile* stream) {
    if (RejectDecode(stream)) return false;
    return pxkit::Guarded(*this, [&] {
        Reader in(stream);
        ReadAll(in);
    });
}

void PxImageGIF::ReadAll(Reader& in) {
    uint8_t header[13];
    if (!in.ReadBytes(header, 13) || std::memcmp(header, "GIF8", 4) != 0) pxkit::Fail("");
    Screen screen;
    screen.width = pxkit::Le16(header + 6);
    screen.height = pxkit::Le16(header + 8);
    LoopCount = 1;
    if (Props.StopRequest == -1) {
        Head.biWidth = screen.width;
        Head.biHeight = screen.height;
        SetFormat(PXIMAGE_FORMAT_GIF);
        return;
    }
    if (header[10] & 0x80) {
        screen.colours = 2 << (header[10] & 7);
        if (!in.ReadBytes(screen.table, screen.colours * 3)) pxkit::Fail("");
    }
    const int32_t count = CountFrames(in, screen);
    SetFrameCount(count);
    if (Props.FrameToDecode < 0 || Props.FrameToDecode >= count) pxkit::Fail("");

    Compositor c;
    c.budget = kFreeScreens * screen.width * screen.height;
    int32_t index = 0;
    Descriptor d;
    while (index < count && SeekNextDescriptor(in) && ReadDescriptor(in, screen, d)) {
        if (!Fits(screen, d)) {
            SkipImage(in);
            continue;
        }
        if (index == 0) {
            // A file without global table whose first frame is smaller than the screen, and that has
            // more than one frame, builds one true-colour picture out of its frames (as the encoder
            // writes tiles). Smaller one way is enough: a picture one tile wide is cut into tiles too.
            const bool firstIsSmaller = d.width != screen.width || d.height != screen.height;
            c.trueColour = screen.colours == 0 && firstIsSmaller && count > 1;
            if (c.trueColour) Props.FrameToDecode = count - 1;
        }
        ReadFrame(in, screen, d, index, count, c);
        if (index == Props.FrameToDecode) break;
        ++index;
    }
    if (c.picture) TakeTrueColourPicture(c);
    if (!IsValid()) pxkit::Fail("");
    SetFormat(PXIMAGE_FORMAT_GIF);
}

bool PxImageGIF::SeekNextDescriptor(Reader& in) {
    // A byte is looked at only after a zero byte (the end of every block) or when it is zero itself,
    // so stray bytes between blocks are passed over up to the next zero.
    bool previousWasZero = true;
    for (;;) {
        if (Props.StopRequest > 0 || StopSignalled()) pxkit::Fail("");
        const int b = in.ReadByte();
        if (b < 0) return false;
        if (!previousWasZero && b != 0) continue;
        if (b == ';') return false;
        if (b == ',') return true;
        if (b == '!') {
            if (!ReadExtension(in)) return false;
            continue;
        }
        previousWasZero = b == 0;
    }
}

bool PxImageGIF::ReadDescriptor(Reader& in, const Screen& screen, Descriptor& d) {
    uint8_t bytes[9];
    if (!in.ReadBytes(bytes, 9)) return false;
    d.left = pxkit::Le16(bytes);
    d.top = pxkit::Le16(bytes + 2);
    d.width = pxkit::Le16(bytes + 4);
    d.height = pxkit::Le16(bytes + 6);
    d.interlaced = (bytes[8] & 0x40) != 0;
    if (bytes[8] & 0x80) {
        d.colours = 2 << (bytes[8] & 7);
        return in.ReadBytes(d.table, d.colours * 3);
    }
    d.colours = screen.colours;
    std::memcpy(d.table, screen.table, sizeof d.table);
    return true;
}

// Only frames inside the screen and not empty are counted and decoded.
bool PxImageGIF::Fits(const Screen& screen, const Descriptor& d) {
    return d.width > 0 && d.height > 0 && d.left + d.width <= screen.width &&
           d.top + d.height <= screen.height;
}

void PxImageGIF::SkipSubBlocks(Reader& in) {
    for (int n = in.ReadByte(); n > 0; n = in.ReadByte())
        if (!in.Skip(n)) return;
}

void PxImageGIF::SkipImage(Reader& in) {
    if (in.ReadByte() >= 0) SkipSubBlocks(in);
}

void PxImageGIF::SkipRestOfData(Reader& in) {
    // The current sub-block is read whole already; what follows it is skipped block by block.
    if (!DataEnded) SkipSubBlocks(in);
}

bool PxImageGIF::ReadExtension(Reader& in) {
    const int label = in.ReadByte();
    if (label < 0) return false;
    bool loopBlock = false;
    int32_t comment = 0;
    uint8_t data[255];
    for (int32_t block = 0;; ++block) {
        const int n = in.ReadByte();
        if (n < 0 || !in.ReadBytes(data, n)) return false;
        if (n == 0) return true;
        if (label == 0xF9 && block == 0 && n >= 4) {
            // Only the four bytes of the block are taken; a longer block's rest is passed over.
            Control.flags = data[0];
            Control.delay = pxkit::Le16(data + 1);
            Control.transparent = data[3];
        } else if (label == 0xFE) {
            const int32_t take = std::min<int32_t>(n, static_cast<int32_t>(sizeof Comment) - 1 - comment);
            std::memcpy(Comment + comment, data, static_cast<size_t>(take));
            comment += take;
            Comment[comment] = '\0';
        } else if (label == 0xFF && block == 0) {
            loopBlock = IsLoopBlockName(data, n);
        } else if (label == 0xFF && block == 1 && loopBlock && n >= 3 && data[0] == 1) {
            // The file counts repeats after the first play (0: forever); LoopCount counts plays.
            const int32_t repeats = pxkit::Le16(data + 1);
            LoopCount = repeats == 0 ? 0 : repeats + 1;
        }
    }
}

// Walks the file once, frames by their sub-blocks as the decoder leaves them, so that counting costs
// no decoding. The comment and loop count read on the way stay; the control blocks do not, since each
// belongs to the frame after it.
int32_t PxImageGIF::CountFrames(Reader& in, Screen& screen) {
    const int64_t start = in.Position();
    const GifControlBlock control = Control;
    int32_t count = 0;
    Descriptor d;
    while (count < kMaxFrames && SeekNextDescriptor(in) && ReadDescriptor(in, screen, d)) {
        if (screen.width == 0 && screen.height == 0) {
            screen.width = d.width;
            screen.height = d.height;
        }
        if (Fits(screen, d)) ++count;
        SkipImage(in);
    }
    in.Seek(start);
    Control = control;
    return count;
}

void PxImageGIF::StartFrame(const Descriptor& d) {
    Interlaced = d.interlaced;
    FrameHeight = d.height;
    RowPosition = 0;
    Pass = 0;
    RowStep = Interlaced ? kInterlaceStep[0] : 1;
}

void PxImageGIF::InitDecoder(int32_t codeSize) {
    CodeWidth = codeSize + 1;
    TopSlot = 1 << CodeWidth;
    ClearCode = 1 << codeSize;
    EndCode = ClearCode + 1;
    FirstFree = NextSlot = ClearCode + 2;
    BitsLeft = 0;
    CurrentByte = 0;
    // The roots: code i is the one pixel i. The strings of the table follow them as it fills, and
    // since each is one pixel longer than one before it, a full table holds fewer than 4096 x 4097 / 2
    // bytes; the buffer grows as they come, with room for the over-long copies of short strings.
    if (Strings.size() < size_t{4096} + kShortString) Strings.resize(size_t{4096} + kShortString);
    for (int32_t i = 0; i < ClearCode; ++i) {
        Strings[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        StringStart[i] = static_cast<uint32_t>(i);
        StringLength[i] = 1;
    }
    StringsEnd = static_cast<uint32_t>(ClearCode);
}

void PxImageGIF::AddString(int32_t prefix, uint8_t last) {
    const uint32_t length = StringLength[prefix];
    const size_t need = size_t{StringsEnd} + length + 1 + kShortString;
    if (need > Strings.size()) Strings.resize(std::max(need, 2 * Strings.size()));
    uint8_t* to = &Strings[StringsEnd];
    CopyString(to, &Strings[StringStart[prefix]], length);
    to[length] = last;
    StringStart[NextSlot] = StringsEnd;
    StringLength[NextSlot] = static_cast<uint16_t>(length + 1);
    StringsEnd += length + 1;
    ++NextSlot;
}

int32_t PxImageGIF::GetNextCode(Reader& in) {
    while (BitsLeft < CodeWidth) {
        if (BytesLeft == 0) {
            const int n = in.ReadByte();
            if (n < 0) return -1;
            if (n == 0) {
                // The data's closing empty block came before the end code.
                DataEnded = true;
                return EndCode;
            }
            if (!in.ReadBytes(Block, n)) return -1;
            BytesLeft = n;
            BlockPos = 0;
        }
        CurrentByte |= uint32_t{Block[BlockPos++]} << BitsLeft;
        BitsLeft += 8;
        --BytesLeft;
    }
    const auto code = static_cast<int32_t>(CurrentByte & ((1u << CodeWidth) - 1));
    CurrentByte >>= CodeWidth;
    BitsLeft -= CodeWidth;
    return code;
}

// Every code's string is kept whole, so a code costs one copy of its pixels however long its string
// is: a run of thousands of pixels is not walked back pixel by pixel through the table.
int32_t PxImageGIF::DecodeLzw(Reader& in, Canvas& canvas, int32_t lineWidth) {
    DataEnded = false;
    BytesLeft = 0;
    const int codeSize = in.ReadByte();
    if (codeSize < 0) return -1;
    // Codes are at most 12 bits wide, so the first width (code size + 1) is at most 12.
    if (codeSize < 2 || codeSize > 11) return -20;
    InitDecoder(codeSize);
    std::vector<uint8_t> line(static_cast<size_t>(lineWidth) + kShortString);
    int32_t filled = 0;
    int32_t old = -1;  // none right after a clear code (and at the start)
    for (;;) {
        const int32_t c = GetNextCode(in);
        if (c < 0) return 0;  // the data ends early: the rows decoded so far stay
        if (c == EndCode) break;
        if (c == ClearCode) {
            CodeWidth = codeSize + 1;
            TopSlot = 1 << CodeWidth;
            NextSlot = FirstFree;
            StringsEnd = static_cast<uint32_t>(ClearCode);
            old = -1;
            continue;
        }
        int32_t code = c;
        if (old < 0) {
            if (code >= NextSlot) code = 0;
        } else if (NextSlot < 4096) {
            // A code not yet in the table stands for the previous string and its own first pixel;
            // a code beyond the next free one is damage and is read the same way.
            const int32_t firstOf = code < NextSlot ? code : old;
            if (code >= NextSlot) code = NextSlot;
            AddString(old, Strings[StringStart[firstOf]]);
            if (NextSlot >= TopSlot && CodeWidth < 12) {
                TopSlot <<= 1;
                ++CodeWidth;
            }
        }
        old = code;
        const uint8_t* pixels = &Strings[StringStart[code]];
        const int32_t length = StringLength[code];
        if (filled + length < lineWidth) {
            // Most strings of a photo are short and end inside the line.
            CopyString(&line[static_cast<size_t>(filled)], pixels, static_cast<uint32_t>(length));
            filled += length;
            continue;
        }
        for (int32_t left = length; left > 0;) {
            const int32_t take = std::min(left, lineWidth - filled);
            std::memcpy(&line[static_cast<size_t>(filled)], pixels, static_cast<size_t>(take));
            pixels += take;
            left -= take;
            filled += take;
            if (filled == lineWidth) {
                const int32_t r = OutputLine(canvas, line.data(), filled);
                filled = 0;
                if (r < 0) return r;
            }
        }
    }
    if (filled > 0) OutputLine(canvas, line.data(), filled);
    return 0;
}

int32_t PxImageGIF::OutputLine(Canvas& canvas, uint8_t* line, int32_t length) {
    if (RowPosition >= FrameHeight) return -1;
    canvas.PutLine(RowPosition, line, length);
    canvas.written += length;
    // Interlaced frames come in four passes: every 8th row from 0, every 8th from 4, every 4th
    // from 2, every 2nd from 1; passes that start below the frame are skipped.
    RowPosition += RowStep;
    while (Interlaced && RowPosition >= FrameHeight && Pass < 3) {
        ++Pass;
        RowPosition = kInterlaceStart[Pass];
        RowStep = kInterlaceStep[Pass];
    }
    return RowPosition >= FrameHeight ? -1 : 0;
}

// ---- frames ----

namespace {

// Every pixel of the rectangle (rows counted from the top) becomes index.
void FillRect(PxImage& image, int32_t left, int32_t top, int32_t width, int32_t height, uint8_t index) {
    const std::vector<uint8_t> line(static_cast<size_t>(width), index);
    for (int32_t j = 0; j < height; ++j)
        PutIndices(image.GetRowPointer(ScreenRow(image, top + j)), image.GetBpp(), left, line.data(), width);
}

// Copies a width x height block of indices between two images of one depth at the given offsets (rows
// from the top).
void CopyIndices(const PxImage& from, int32_t fromLeft, int32_t fromTop, PxImage& to, int32_t toLeft,
                 int32_t toTop, int32_t width, int32_t height) {
    std::vector<uint8_t> line(static_cast<size_t>(width));
    for (int32_t j = 0; j < height; ++j) {
        GetIndices(from.GetRowPointer(ScreenRow(from, fromTop + j)), from.GetBpp(), fromLeft, width,
                   line.data());
        PutIndices(to.GetRowPointer(ScreenRow(to, toTop + j)), to.GetBpp(), toLeft, line.data(), width);
    }
}

}  // namespace

void PxImageGIF::ReadFrame(Reader& in, const Screen& screen, const Descriptor& d, int32_t index,
                           int32_t count, Compositor& c) {
    // A control block speaks for the one image that follows it.
    const GifControlBlock control = Control;
    Control = GifControlBlock{};
    // The frame's palette: its table, then white after the table when it names a transparent index.
    const int32_t depth = DepthForColours(d.colours);
    const int32_t entries = 1 << depth;
    RGBQUAD palette[256] = {};
    for (int32_t i = 0; i < d.colours; ++i)
        palette[i] = RGBQUAD{d.table[3 * i + 2], d.table[3 * i + 1], d.table[3 * i], 0};
    const bool transparent = (control.flags & 1) != 0 && control.transparent < entries;
    if (transparent) std::fill(palette + d.colours, palette + entries, RGBQUAD{255, 255, 255, 0});

    Canvas canvas{.left = d.left, .top = d.top, .frameMask = static_cast<uint8_t>(entries - 1), .under = {}};
    if (c.trueColour) {
        canvas.image = &TrueColourPicture(c, screen);
        canvas.colours = palette;
    } else {
        PrepareScreen(c, d, screen, index, control, depth);
        canvas.image = this;
        canvas.transparent = transparent ? control.transparent : -1;
        if (index == 0) c.firstTransparent = canvas.transparent;
    }
    StartFrame(d);
    DecodeLzw(in, canvas, d.width);
    SkipRestOfData(in);
    if (Props.StopRequest > 0 || StopSignalled()) pxkit::Fail("");
    c.budget += kPassesPerDecodedPixel * canvas.written;

    if (c.trueColour) {
        c.hasTransparentColour = transparent;
        if (transparent) c.transparentColour = palette[control.transparent];
    } else {
        SetPaletteQuads(palette, static_cast<uint32_t>(std::min(entries, GetPaletteSize())));
        SetTransparentIndex(c.firstTransparent);
    }
    c.previous = d;
    c.previousDisposal = DisposalOf(control.flags);
    Props.FrameDelay = control.delay;
    Props.GifDisposal = DisposalOf(control.flags);
    if (Props.ReadAllFrames && !c.trueColour) KeepFrame(c, index, count);
}

// Readies the screen for the frame about to be decoded onto it: made for the first frame, left by
// the one before as its disposal says for the others.
void PxImageGIF::PrepareScreen(Compositor& c, const Descriptor& d, const Screen& screen, int32_t index,
                               const GifControlBlock& control, int32_t depth) {
    if (index == 0) {
        if (Create(static_cast<uint32_t>(screen.width), static_cast<uint32_t>(screen.height),
                   static_cast<uint32_t>(depth), PXIMAGE_FORMAT_GIF) == nullptr)
            pxkit::Fail("");
        // Where no frame has drawn, the screen shows the first transparent index, or else the index
        // that the first control block names (0 without one).
        c.background = control.transparent < GetPaletteSize() ? control.transparent : 0;
        if (c.background != 0) ClearPixels(c.background);  // a new picture is index 0 already
    } else {
        ApplyDisposal(c);
    }
    // Restoring to previous needs what this frame is about to cover, once a frame after it is composed.
    if (DisposalOf(control.flags) == 3 && index < Props.FrameToDecode) {
        // Saved, and restored later: two passes over the rectangle, held beside the screen.
        c.Spend(2 * int64_t{d.width} * d.height);
        HoldBesideScreen(c,
                         pxkit::PaddedRowBytes(uint32_t(d.width), uint32_t(GetBpp())) * uint32_t(d.height));
        c.saved = std::make_unique<PxImage>(static_cast<uint32_t>(d.width), static_cast<uint32_t>(d.height),
                                            static_cast<uint32_t>(GetBpp()), PXIMAGE_FORMAT_GIF);
        if (!c.saved->IsValid()) pxkit::Fail(pxkit::kNoMemory);
        CopyIndices(*this, d.left, d.top, *c.saved, 0, 0, d.width, d.height);
    }
}

// Takes bytes to be held beside the screen until the decode ends (a kept frame), or until the next
// frame's disposal (a saved rectangle, whose bytes it gives back): the screen and all it holds are
// weighed against the memory cap together.
void PxImageGIF::HoldBesideScreen(Compositor& c, uint64_t bytes) {
    if (!pxkit::FitsMemoryCap(uint32_t(GetWidth()), uint32_t(GetHeight()), uint32_t(GetBpp()),
                              c.beside + bytes))
        pxkit::Fail("PXIMAGE_MAX_MEMORY exceeded");
    c.beside += bytes;
}

void PxImageGIF::ApplyDisposal(Compositor& c) {
    const Descriptor& p = c.previous;
    // Disposal clears or restores only the rectangle of the frame before, as the format defines it.
    if (c.previousDisposal == 2) {
        c.Spend(int64_t{p.width} * p.height);
        FillRect(*this, p.left, p.top, p.width, p.height, c.background);
    }
    if (c.saved) {  // the frame before restores to previous
        CopyIndices(*c.saved, 0, 0, *this, p.left, p.top, p.width, p.height);
        c.beside -= c.saved->Head.biSizeImage;
        c.saved.reset();
    }
}

// The 24-bit picture of a true-colour file, made when its first frame arrives.
PxImage& PxImageGIF::TrueColourPicture(Compositor& c, const Screen& screen) {
    if (!c.picture) {
        c.picture = std::make_unique<PxImage>(PXIMAGE_FORMAT_GIF);
        c.picture->CopyPropsFrom(*this);
        if (c.picture->Create(static_cast<uint32_t>(screen.width), static_cast<uint32_t>(screen.height), 24,
                              PXIMAGE_FORMAT_GIF) == nullptr) {
            SetLastError(c.picture->GetLastErrorText());
            pxkit::Fail("");
        }
    }
    return *c.picture;
}

void PxImageGIF::TakeTrueColourPicture(Compositor& c) {
    PxImage& picture = *c.picture;
    picture.Props.FrameDelay = Props.FrameDelay;
    picture.Props.GifDisposal = Props.GifDisposal;
    if (c.hasTransparentColour) {
        picture.SetTransparentColor(c.transparentColour);
        picture.SetTransparentIndex(0);
    }
    const int32_t frames = GetFrameCount();
    MoveFrom(picture, true);
    SetFrameCount(frames);
}

void PxImageGIF::KeepFrame(Compositor& c, int32_t index, int32_t count) {
    if (index == 0) ResizeFrames(count);
    HoldBesideScreen(c, Head.biSizeImage);
    auto copy = std::make_unique<PxImage>(*this);
    if (!copy->IsValid()) pxkit::Fail(pxkit::kNoMemory);
    copy->SetReadAllFrames(false);
    SetFrame(index, std::move(copy));
}

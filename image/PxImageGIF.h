#pragma once
// The GIF codec (format 2): reads GIF87a and GIF89a files (one frame composed onto the logical
// screen, optionally every frame kept, and files that build one true-colour picture out of many small
// frames), and writes GIF89a files (one image, an animation, or a true-colour image as tiles with
// their own palettes) with a choice of three coders. The LZW decoder and encoder are our own.
#include <cstdint>
#include <vector>

#include "image/PxImage.h"

class PxFile;

class PxImageGIF : public PxImage {
  public:
    // The file's graphic control block: flags (bit 0 transparent colour given, bits 2-4 disposal
    // method), delay in hundredths of a second, transparent index.
    struct GifControlBlock {
        uint8_t flags = 0;
        uint16_t delay = 0;
        uint8_t transparent = 0;
    };
    // The coders the GIF codec option chooses between.
    enum Coder : uint32_t { CoderLzw = 0, CoderNone = 1, CoderRle = 2 };

    PxImageGIF();

    // Reads the frame FrameToDecode (composed over the frames before it, as their disposal methods
    // leave the screen), or only the screen size when StopRequest is -1; false for a file that is not
    // GIF, a frame outside the file or a stop request (LastError unchanged), for a screen that with the
    // frames kept and the rectangle saved for restoring exceeds the memory cap ("PXIMAGE_MAX_MEMORY
    // exceeded"), or for disposal work that the frames' pixels do not pay for ("GIF frames ask for more
    // composing than their pixels"). A file cut inside a frame gives the rows decoded so far.
    bool Decode(PxFile* stream);
    // Writes the image (an animation when its frame array holds more than one frame, tiles with their
    // own palettes above 8 bpp); false with "null file handler", "null image!!!", the animation's
    // texts, "GIF image larger than 65535 pixels" or "Write Error in GIF file".
    bool Encode(PxFile* stream);
    // Writes count images as one animation (the first image's palette as the global table); false with
    // "invalid file pointer", "multipage GIF, no images!", "Bad image pointer", "Empty image", the true-
    // colour refusal or "Write Error in GIF file".
    bool EncodeFrames(PxFile* stream, PxImage* const* images, int32_t count, bool localColourTables,
                      bool localDisposal);
    // Plays of an animation: 0 forever (the default), 1 once (no loop block), n plays otherwise.
    // Reading sets it from the file's loop block in the same terms.
    void SetLoopCount(int32_t n) { LoopCount = n; }
    int32_t GetLoopCount() const { return LoopCount; }
    // The comment read from the file (at most 255 bytes), or the one to write.
    const char* GetComment() const { return Comment; }
    void SetComment(const char* text);

    // The encoder's output: buffered, remembering a failed write.
    struct Writer;

  private:
    struct Reader;
    struct Screen;
    struct Descriptor;
    struct Compositor;
    struct Canvas;

    // ---- reading ----
    void ReadAll(Reader& in);
    bool SeekNextDescriptor(Reader& in);
    static bool ReadDescriptor(Reader& in, const Screen& screen, Descriptor& d);
    static bool Fits(const Screen& screen, const Descriptor& d);
    static void SkipSubBlocks(Reader& in);
    static void SkipImage(Reader& in);
    void SkipRestOfData(Reader& in);
    bool ReadExtension(Reader& in);
    int32_t CountFrames(Reader& in, Screen& screen);
    void StartFrame(const Descriptor& d);
    void InitDecoder(int32_t codeSize);
    void AddString(int32_t prefix, uint8_t last);
    int32_t GetNextCode(Reader& in);
    int32_t DecodeLzw(Reader& in, Canvas& canvas, int32_t lineWidth);
    int32_t OutputLine(Canvas& canvas, uint8_t* line, int32_t length);
    void ReadFrame(Reader& in, const Screen& screen, const Descriptor& d, int32_t index, int32_t count,
                   Compositor& c);
    void PrepareScreen(Compositor& c, const Descriptor& d, const Screen& screen, int32_t index,
                       const GifControlBlock& control, int32_t depth);
    void HoldBesideScreen(Compositor& c, uint64_t bytes);
    void ApplyDisposal(Compositor& c);
    PxImage& TrueColourPicture(Compositor& c, const Screen& screen);
    void TakeTrueColourPicture(Compositor& c);
    void KeepFrame(Compositor& c, int32_t index, int32_t count);

    // ---- writing ----
    void WriteAnimation(Writer& out, PxImage* const* images, int32_t count, bool localColourTables,
                        bool localDisposal);
    bool Finished(Writer& out);
    void WriteHeader(Writer& out);
    void WriteColourTable(Writer& out);
    void WriteControlBlock(Writer& out);
    void WriteLoopBlock(Writer& out);
    void WriteComment(Writer& out);
    void WriteImageBody(Writer& out, bool localTable);
    void EncodeTrueColor(Writer& out);
    void PaintTile(PxImageGIF& tile, int32_t left, int32_t top, bool transparent);
    static void WriteWord(Writer& out, uint32_t w);
    int32_t NextPixel();
    void CompressLzw(Writer& out, int32_t initialWidth);
    void CompressNone(Writer& out, int32_t initialWidth);
    void CompressRle(Writer& out, int32_t initialWidth);

    GifControlBlock Control;

    // Encoder scan state: column, row counted from the top, pixels left.
    int32_t CurrentX = 0;
    int32_t CurrentY = 0;
    int64_t PixelsLeft = 0;

    // Interlace state of the decoder.
    bool Interlaced = false;
    int32_t RowPosition = 0;
    int32_t RowStep = 8;
    int32_t FrameHeight = 0;
    int32_t Pass = 0;

    // LZW decoder.
    int32_t CodeWidth = 0;
    int32_t TopSlot = 0;
    int32_t ClearCode = 0;
    int32_t EndCode = 0;
    int32_t FirstFree = 0;
    int32_t NextSlot = 0;
    int32_t BitsLeft = 0;
    int32_t BytesLeft = 0;
    bool DataEnded = false;  // the data's closing empty block has been read
    uint32_t CurrentByte = 0;
    uint8_t Block[256] = {};
    int32_t BlockPos = 0;
    // The table's strings, whole: the roots first, then each entry's pixels as it is added, up to
    // StringsEnd.
    std::vector<uint8_t> Strings;
    uint32_t StringsEnd = 0;
    uint32_t StringStart[4096] = {};
    uint16_t StringLength[4096] = {};

    char Comment[256] = {};
    int32_t LoopCount = 0;
};

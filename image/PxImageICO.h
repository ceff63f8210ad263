#pragma once
// The Windows icon and cursor codec (format 5): a directory of pictures, each a bitmap (1, 4, 8, 24
// or 32 bits with its AND mask) or a PNG stream; decodes the frame asked for, writes icons.
#include <cstdint>

#include "image/PxImage.h"

class PxFile;

class PxImageICO : public PxImage {
  public:
    PxImageICO();

    // Reads the frame FrameToDecode (only its size while the stop request is -1) and sets FrameCount
    // to the entries in the directory; false for a bad header, a frame not present, an entry whose
    // numbers no picture can have ("ICO: bad entry"), data cut short ("ICO file is truncated"), or with
    // the PNG codec's text for a PNG entry that does not decode.
    bool Decode(PxFile* stream);
    // Writes the image as entry pageCount of a pageCount-entry icon (append: a later entry of a file
    // already started, with its data at RunningOffset); sides above 255 are stored as PNG. False for a
    // missing stream or image, a palette image without palette, or a write that fails.
    bool Encode(PxFile* stream, bool append = false, int32_t pageCount = 0);

  private:
    struct Entry;
    void ReadIcon(PxFile* stream);
    void ReadPngEntry(PxFile* stream, int64_t offset);
    void ReadBitmapEntry(PxFile* stream, const Entry& entry);
    void ReadColourBits(PxFile* stream, uint32_t bits);
    void ApplyMask(const uint8_t* mask, uint32_t maskRowBytes, bool partialAlpha);
    bool MaskBit(const uint8_t* mask, uint32_t maskRowBytes, int32_t x, int32_t y) const;
    void WriteIcon(PxFile* stream, bool append, int32_t pageCount);

    uint32_t RunningOffset = 0;  // file offset of the next entry's data when writing
};

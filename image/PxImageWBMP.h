#pragma once
// The wireless bitmap codec (format 9): type 0 only, one bit per pixel, rows top-down, sizes as
// multi-byte integers of seven bits per byte.
#include <cstdint>

#include "image/PxImage.h"

class PxFile;

class PxImageWBMP : public PxImage {
  public:
    PxImageWBMP();

    // Reads one bitmap (only its size while the stop request is -1); false with "Not a WBMP",
    // "Unsupported WBMP type", "Corrupted WBMP" (a size of 0, an integer longer than four bytes, or
    // fewer row bytes than the size needs) or "WBMP Create failed".
    bool Decode(PxFile* stream);
    // Writes a 1-bpp image; false with "null file handler", "null image!!!", "Can't save this image
    // as WBMP" or "WBMP write error".
    bool Encode(PxFile* stream);
    // A multi-byte integer of at most four bytes (28 bits); false at the end of the stream or when
    // more bytes follow, which no picture size needs.
    static bool ReadVarInt(PxFile* stream, uint32_t& value, bool& tooLong);
    // The integer's 7-bit groups from the highest non-zero one; false when the stream refuses a byte.
    static bool WriteVarInt(PxFile* stream, uint32_t value);

  private:
    void ReadBitmap(PxFile* stream);
    void WriteBitmap(PxFile* stream);
};

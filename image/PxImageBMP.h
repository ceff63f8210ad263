#pragma once
// The Windows bitmap codec (format 1): reads files with or without the 14-byte file header, with
// core (12-byte), information (40-byte), OS/2 (64-byte) and later (up to 124-byte) headers, at 1, 4,
// 8, 16, 24 and 32 bits per pixel, uncompressed, RLE8, RLE4 or with bit-field masks; writes
// uncompressed files.
#include <cstdint>

#include "image/PxImage.h"

class PxFile;

class PxImageBMP : public PxImage {
  public:
    // The information header as the decoder uses it, checked and normalised.
    struct InfoHeader {
        BITMAPINFOHEADER Head{};  // height made positive; colours used 2^bits when 0 at 8 bits or fewer
        bool Core = false;        // 12-byte header: palette entries are 3 bytes long
        bool TopDown = false;     // the file stores the top row first
        uint32_t RedMask = 0;     // channel masks of 16- and 32-bit pixels
        uint32_t GreenMask = 0;
        uint32_t BlueMask = 0;
        uint32_t AlphaMask = 0;  // 0: the pixels carry no alpha
    };

    PxImageBMP();

    // Reads one bitmap from the stream's position; false with LastError ("Not a BMP", "Error reading
    // BMP info", "compression type not supported", "unknown compression", "BMP file is truncated"
    // when the file ends in the palette or holds no pixel data, "Cancelled" or Create's text). Pixel
    // data that ends early gives what it holds, the rest of the bitmap index 0. A dimensions-only
    // request (StopRequest -1) returns true with the size in the header and "output dimensions
    // returned".
    bool Decode(PxFile* stream);
    // Writes an uncompressed file (32 bits with alpha for a 24-bit image with an alpha plane); false
    // with "null file handler", "null image!!!" or "BMP write error".
    bool Encode(PxFile* stream);
    // Reads the information header (and the masks that follow a 40-byte one) from the stream's
    // position; false for a missing stream or header, a short read, or values no bitmap can have.
    bool ReadInfoHeader(PxFile* stream, InfoHeader* header);

  private:
    void ReadBitmap(PxFile* stream);
    void ReadPalette(PxFile* stream, const InfoHeader& info);
    void ReadPlainRows(PxFile* stream, const InfoHeader& info);
    void ReadBitFieldRows(PxFile* stream, const InfoHeader& info);
    void ReadRle(PxFile* stream, const InfoHeader& info);
    void PutRlePixel(const InfoHeader& info, int64_t x, int64_t y, uint8_t value);
    bool WriteDib(PxFile* stream);
    bool WriteWithAlpha(PxFile* stream);
};

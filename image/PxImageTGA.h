#pragma once
// The Truevision Targa codec (format 7): colour-mapped, true-colour and grey pictures, plain or
// run-length coded, at 8, 15, 16, 24 and 32 bits per pixel (16-bit grey pictures carry alpha), in
// any of the four row and column orders; writes 8-bit mapped, 24-bit and 32-bit files.
#include <cstdint>
#include <vector>

#include "image/PxImage.h"

class PxFile;

class PxImageTGA : public PxImage {
  public:
    // The 18-byte file header.
    struct Header {
        uint8_t IdLength = 0;
        uint8_t MapType = 0;
        uint8_t ImageType = 0;
        uint16_t MapFirst = 0;
        uint16_t MapLength = 0;
        uint8_t MapEntryBits = 0;
        uint16_t Width = 0;
        uint16_t Height = 0;
        uint8_t Depth = 0;
        uint8_t Descriptor = 0;
    };
    // Where a run-length packet stands when a row ends inside it: the next row goes on with it.
    struct RleState {
        uint32_t Left = 0;  // pixels of the packet not yet given out
        bool Run = false;   // a run repeats Pixel; a raw packet reads its pixels from the stream
        uint8_t Pixel[4] = {};
    };

    PxImageTGA();

    // Reads one picture (only its size while the stop request is -1); false with "Not a TGA",
    // "Unknown TGA image type", "bad TGA header", "TGA Create failed", "Cancelled" or "corrupted TGA".
    bool Decode(PxFile* stream);
    // Writes 8-bpp images colour-mapped, 24-bpp images true-colour (32 bits with an alpha plane);
    // false with "null file handler", "null image!!!", "Bit depth must be 8 or 24" or "TGA write error".
    bool Encode(PxFile* stream);
    // Expands run-length packets into count pixels of bytesPerPixel file bytes, carrying a packet
    // that crosses the row's end in state.
    static void ExpandRleLine(uint8_t* row, PxFile* stream, uint32_t count, uint32_t bytesPerPixel, RleState& state);
    // Reads count pixels of bytesPerPixel file bytes as they stand.
    static void ExpandRawLine(uint8_t* row, PxFile* stream, uint32_t count, uint32_t bytesPerPixel);

  private:
    void ReadPicture(PxFile* stream);
    void ReadColourMap(PxFile* stream, const Header& header);
    void StoreRow(const Header& header, const uint8_t* fileRow, uint32_t fileY, bool& anyAlpha);
    void WritePicture(PxFile* stream);
};

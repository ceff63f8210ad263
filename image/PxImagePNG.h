#pragma once
// The PNG codec (format 4) over libpng 1.6: colour types, bit depths, palettes and transparency map
// onto the image's 1, 4, 8 or 24 bits per pixel with palette alpha, transparent index or colour, or
// alpha plane; 16-bit samples keep their most significant byte.
#include <cstdint>

#include "image/PxImage.h"

class PxFile;

class PxImagePNG : public PxImage {
  public:
    PxImagePNG();

    // Reads one PNG image (only its size while the stop request is -1); false with libpng's message,
    // "Read Error" for a file cut short, "PXIMAGE_MAX_MEMORY exceeded" for a picture that with its
    // alpha plane exceeds the memory cap, or the image creation's text in LastError.
    bool Decode(PxFile* stream);
    // Writes the image as PNG; false with "null file handler", "null image!!!" or "Error saving PNG file".
    bool Encode(PxFile* stream);
    // Widens a row of 2-bit pixels in place to 4-bit pixels (the row has room for the wider pixels).
    void Expand2To4Bpp(uint8_t* row) const;

  private:
    struct Reader;  // libpng state of one decode, kept out of this header
    struct Writer;
    // The parts that run under libpng's long jump: no object with a destructor lives in them.
    bool RunDecoder(Reader& r, PxFile* stream);
    bool PrepareImage(Reader& r);
    void ReadPalette(Reader& r);
    void ReadTransparency(Reader& r);
    void ReadResolution(Reader& r);
    bool ReadRows(Reader& r);
    bool ReadSequentialRows(Reader& r);
    bool ReadPasses(Reader& r);
    void PassRowToImage(const Reader& r, const uint8_t* buffer, int32_t y, int pass);
    void RowToImage(const Reader& r, const uint8_t* buffer, int32_t y, uint32_t first, uint32_t step,
                    uint32_t count);
    bool RunEncoder(Writer& w, PxFile* stream);
    void WriteHeader(Writer& w);
    void FillRow(const Writer& w, uint8_t* buffer, int32_t y) const;
};

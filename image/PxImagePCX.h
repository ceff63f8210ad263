#pragma once
// The ZSoft PCX codec (format 8): run-length coded pictures of 1, 2, 4 or 8 bits in one plane, 2 to 4
// planes of 1 bit (16-colour and 8-colour pictures), 3 or 4 planes of 8 bits (true colour, with
// alpha); the 256-colour palette follows the pixels. Writes 1-, 4-, 8- and 24-bit pictures.
#include <cstdint>
#include <vector>

#include "image/PxImage.h"

class PxFile;

class PxImagePCX : public PxImage {
  public:
    // The 128-byte file header, as the decoder uses it.
    struct Header {
        uint8_t Manufacturer = 0;
        uint8_t Encoding = 0;
        uint8_t BitsPerPixel = 0;  // per plane
        uint16_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
        uint16_t XDpi = 0, YDpi = 0;
        uint8_t ColourMap[48] = {};  // 16 red, green, blue triples
        uint8_t Planes = 0;
        uint16_t BytesPerLine = 0;  // per plane
    };

    PxImagePCX();

    // Reads one picture (only its size while the stop request is -1); false with "Can't read PCX
    // image", "Error: Not a PCX file", "PCX file has unknown encoding scheme", "Can't handle image
    // with more than 4 planes", "PCX_PlanesToPixels: more than 4 planes or more than 1 bit per pixel",
    // "corrupted PCX" (sizes that cannot hold the picture, data cut short), "repeat count spans end of
    // image", "bad color map signature", "Cancelled", or the image creation's text.
    bool Decode(PxFile* stream);
    // Writes the picture run-length coded; false with "null file handler", "null image!!!", "picture
    // too large for PCX" (more than 65536 columns or rows, or more than 65535 bytes per plane line),
    // "cannot write PCX header" or "PCX write error".
    bool Encode(PxFile* stream);
    // Codes a line: runs of up to 63 equal bytes, a count byte (0xC0 | n) when n > 1 or the byte is
    // 0xC0 or more.
    static void EncodeLine(std::vector<uint8_t>& out, const uint8_t* line, size_t length);
    // Bit plane of each index, eight pixels per byte, the first in the most significant bit; bytes
    // after the last pixel are 0.
    static void PackPlaneBits(const uint8_t* indices, uint32_t count, uint32_t plane, uint8_t* out, size_t outBytes);

  private:
    void ReadPicture(PxFile* stream);
    void ReadPalette(PxFile* stream, const Header& header);
    void StoreRow(const Header& header, const uint8_t* planes, int32_t row);
    void WritePicture(PxFile* stream);
    void WriteTrueColourRows(std::vector<uint8_t>& out, uint32_t planes, uint32_t lineBytes) const;
    void WriteIndexRows(std::vector<uint8_t>& out, uint32_t lineBytes) const;
    void WritePlaneRows(std::vector<uint8_t>& out, uint32_t planes, uint32_t lineBytes) const;
};

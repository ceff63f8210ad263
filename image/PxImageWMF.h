#pragma once
// The metafile codec (format 10): plays a placeable Windows metafile or an enhanced metafile onto a
// true-colour picture with our own record player, the picture first painted magenta, which becomes
// the image's transparent colour where nothing was drawn. Metafiles are read only.
#include <cstdint>
#include <vector>

#include "image/PxImage.h"

class PxFile;

class PxImageWMF : public PxImage {
  public:
    PxImageWMF();

    // Reads the metafile at the stream's position and draws it at its own size (a placeable one at
    // the screen's pixels per inch), or at a non-zero forced width or height; with StopRequest -1
    // only the size is set.
    // False with "corrupted WMF" (neither kind of metafile, or a picture too large to draw), "empty
    // WMF" (an empty or negative picture box), "WMF asks for more drawing than its picture allows"
    // (its records would cost more than many passes over the picture) or "Cancelled".
    bool Decode(PxFile* stream, int32_t forcedWidth = 0, int32_t forcedHeight = 0);
    // Always false ("Save WMF not supported" with a stream).
    bool Encode(PxFile* stream);

    // The 22-byte header of a placeable metafile: key 0x9AC6CDD7, the checksum of its first ten
    // words, units per inch 1 to 2540.
    static bool CheckPlaceableHeader(const uint8_t* header);

    // A metafile read into memory, with the picture's size in pixels.
    struct Metafile {
        bool enhanced = false;
        std::vector<uint8_t> records;
        uint32_t objectCount = 0;
        double left = 0, top = 0, width = 1, height = 1;  // the logical box that covers the picture
        double pixelsPerMmX = 96 / 25.4, pixelsPerMmY = 96 / 25.4;  // the device's units per millimetre
        int64_t pictureWidth = 0;
        int64_t pictureHeight = 0;
    };

  private:
    static bool ReadPlaceableWmf(PxFile* stream, int64_t start, Metafile& metafile);
    static bool ReadEmf(PxFile* stream, int64_t start, Metafile& metafile);
    void Draw(const Metafile& metafile, int32_t width, int32_t height);
};

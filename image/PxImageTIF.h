#pragma once
// The TIFF codec (format 6) over libtiff 4.5, with the adapter that lets libtiff read and write the
// library's byte streams. One page is read into 1, 4, 8 or 24 bits per pixel with palette and alpha
// plane; pages are written one at a time, several into one stream when appending.
#include <cstdint>
#include <vector>

#include "image/PxImage.h"

class PxFile;
struct tiff;  // libtiff's handle, TIFF in its own header

class PxImageTIF : public PxImage {
  public:
    PxImageTIF();
    ~PxImageTIF() override;

    // Quiets libtiff's process-wide warning handler, which would print a file's harmless oddities to
    // the terminal; the codec's own handles already keep their warnings to themselves.
    static void SilenceWarnings();

    // Reads the page FrameToDecode names; the frame count is the file's page count either way. The
    // dimension query (stop request -1) succeeds with "output dimensions returned" in LastError;
    // failures leave libtiff's messages out and one of this codec's texts in LastError.
    bool Decode(PxFile* stream);
    // Writes the image as one page; with append the handle stays open for further pages, which the
    // next call without append (or the destructor) closes. False with the codec's text.
    bool Encode(PxFile* stream, bool append = false);
    // Writes the tags and rows of one page into an open handle.
    bool EncodeBody(tiff* handle, bool multipage, uint32_t page, uint32_t pageCount);

    // Copies count bytes per row for rows rows; after each row the destination advances by count plus
    // destinationSkip and the source by count plus sourceSkip.
    static void CopyStrided(uint8_t* destination, const uint8_t* source, uint32_t rows, size_t count,
                            size_t destinationSkip, size_t sourceSkip);
    // One byte per packed sample (most significant bit first; 16, 24 and 32 bits in host order): up
    // to 8 bits the value itself, wider samples their 8 most significant bits.
    static void UnpackSamples(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t bits);
    // count 24-bit pixels (blue, green, red) from packed palette indices of bits bits.
    static void ExpandPaletteSamples(uint8_t* destination, const uint8_t* source, uint32_t count,
                                     uint32_t bits, const RGBQUAD* palette);

  private:
    struct Page;      // what the decoder reads from the directory
    class RowPlacer;  // where decoded rows go: the picture, or blocks turned into it
    // Where one decoded row is written: its pixels, and its alpha (null without an alpha plane).
    struct RowSpot {
        uint8_t* pixels;
        uint8_t* alpha;
    };
    bool DecodePage(tiff* handle, PxFile* stream, Page& page);
    void ReadFields(tiff* handle, Page& page);
    bool CheckLayout(const Page& page);
    void ReadResolution(tiff* handle);
    static bool HasAlphaPlane(const Page& page);
    static bool UnpacksSamples(const Page& page);
    bool FitsTheMemory(tiff* handle, PxFile* stream, const Page& page, uint32_t bpp);
    static bool HasStoredBytes(tiff* handle, PxFile* stream, const Page& page);
    static uint32_t TurnBlockRows(const Page& page, uint32_t bpp);
    static uint64_t WorkBytes(tiff* handle, const Page& page, uint32_t bpp);
    bool JpegScansFit(tiff* handle, PxFile* stream, const Page& page, uint64_t& coefficients);
    static uint64_t RgbaUnitRows(tiff* handle, const Page& page);
    static uint64_t RgbaBandRows(const Page& page, uint64_t unit);
    bool ReadRgba(tiff* handle, const Page& page, RowPlacer& placer);
    static void StoreRgbaRow(const uint32_t* values, uint32_t width, const RowSpot& spot);
    bool ReadColourPlanes(tiff* handle, const Page& page, RowPlacer& placer);
    static void StoreColourRow(const Page& page, const uint8_t* data, const RowSpot& spot, uint32_t count);
    void FinishColourRows(const Page& page);
    bool BuildPalette(tiff* handle, Page& page);
    bool ReadStrips(tiff* handle, Page& page, RowPlacer& placer);
    static void RowBuffer(tiff* handle, const Page& page, std::vector<uint8_t>& row);
    template <class Into, class Store>
    bool ReadRows(tiff* handle, const Page& page, uint16_t plane, Into&& into, Store&& store);
    bool ReadStripRows(tiff* handle, Page& page, RowPlacer& placer);
    bool ReadTiles(tiff* handle, Page& page, RowPlacer& placer);
    static const uint8_t* SamplesToBytes(Page& page, const uint8_t* data, uint32_t count, uint32_t top);
    void StoreRow(Page& page, const uint8_t* data, const RowSpot& spot, uint32_t count, uint32_t top);
    void LevelSixteenBitRows(const Page& page);
    bool ApplyOrientation(const Page& page);
    bool Fail(const char* text);
    void CloseKeptHandle();
    bool WriteRows(tiff* handle, uint32_t samples);

    tiff* KeptHandle = nullptr;  // open while pages are appended
    bool Multipage = false;
    uint32_t PageCount = 0;
};

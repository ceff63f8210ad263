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
    struct Page;  // what the decoder reads from the directory
    bool DecodePage(tiff* handle, PxFile* stream, Page& page);
    void ReadFields(tiff* handle, Page& page);
    bool CheckLayout(const Page& page);
    void ReadResolution(tiff* handle);
    static bool HasAlphaPlane(const Page& page);
    static bool UnpacksSamples(const Page& page);
    static uint64_t BytesMade(const Page& page, uint32_t bpp);
    static uint64_t StoredBytesNeeded(const Page& page, uint32_t bpp);
    static uint64_t StoredBytes(tiff* handle, PxFile* stream, const Page& page);
    bool FitsItsData(tiff* handle, PxFile* stream, const Page& page, uint32_t bpp);
    bool JpegScansFit(tiff* handle, PxFile* stream, const Page& page);
    bool ReadRgba(tiff* handle, const Page& page);
    bool ReadColourRows(tiff* handle, const Page& page);
    void FinishColourRows(const Page& page);
    void StoreRgbaRows(const uint32_t* values, uint32_t width, uint32_t rows, int32_t firstRow);
    bool BuildPalette(tiff* handle, Page& page);
    bool ReadStrips(tiff* handle, Page& page);
    bool RowBuffer(tiff* handle, const Page& page, std::vector<uint8_t>& row);
    template <class Store>
    bool ReadRows(tiff* handle, const Page& page, uint8_t* stored, Store&& store, uint16_t plane = 0);
    bool ReadTiles(tiff* handle, Page& page);
    bool ReadOneStrip(tiff* handle, Page& page, uint32_t ys, uint32_t rows, uint8_t* stripBuffer,
                      uint8_t* tileBuffer);
    const uint8_t* SamplesToBytes(Page& page, const uint8_t* data, int32_t y);
    void StoreRow(Page& page, const uint8_t* data, int32_t y);
    void StoreLabRow(Page& page, const uint8_t* data, int32_t y);
    void LevelSixteenBitRows(const Page& page);
    bool ApplyOrientation(uint16_t orientation);
    bool Fail(const char* text);
    void CloseKeptHandle();
    bool WriteRows(tiff* handle, uint32_t samples);

    tiff* KeptHandle = nullptr;  // open while pages are appended
    bool Multipage = false;
    uint32_t PageCount = 0;
};

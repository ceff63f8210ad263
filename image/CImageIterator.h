#pragma once
// CImageIterator: walks the rows of one image. Decoders that produce rows top-down write them
// through it, and column-wise work (a vertical pass) gathers and scatters columns with it.
#include <cstdint>

class PxImage;

class CImageIterator {
  public:
    // Placed on row 0 (the bottom row) of the image; an image without pixels has no row.
    explicit CImageIterator(PxImage* image);
    // Moves to the top row, where a top-down reader starts.
    void Upset();
    // Moves to row y (0 = bottom); a row outside the image leaves the iterator on no row.
    void SetY(int32_t y);
    int32_t GetY() const { return Y; }
    PxImage* GetImage() const { return Image; }
    // True while the iterator stands on a row of the image.
    bool ItOK() const { return Row != nullptr; }
    // Copies n bytes, at most one row, into the current row; false on no row or without a buffer.
    bool SetRow(const uint8_t* buffer, int32_t n);
    // Copies column x of every row, bottom row first, bpp / 8 bytes per pixel; false below 8 bpp,
    // without a buffer, or for x outside the image.
    bool GetColumn(uint8_t* buffer, int32_t x) const;
    // Writes such a column back.
    bool SetColumn(const uint8_t* buffer, int32_t x);

  private:
    int32_t PixelBytes() const;
    bool ColumnUsable(const void* buffer, int32_t x) const;

    PxImage* Image;
    uint8_t* Row = nullptr;  // the current row, null when on no row
    int32_t Y = 0;
};

/*
 * Gives row-by-row and column-by-column access to one PxImage's pixels. The iterator keeps a
 * pointer to the current row, which SetY refreshes, while column copies go through every row of
 * the image directly.
 */
#include "image/CImageIterator.h"

#include <algorithm>
#include <cstring>

#include "image/PxImage.h"

CImageIterator::CImageIterator(PxImage* image) : Image(image) { SetY(0); }

// A height of 0 asks for row -1, which leaves the iterator on no row; with no image it stands on
// row 0 with a null row.
void CImageIterator::Upset() { SetY(Image ? Image->GetHeight() - 1 : 0); }

void CImageIterator::SetY(int32_t y) {
    Y = y;
    Row = Image ? Image->GetRowPointer(y) : nullptr;
}

bool CImageIterator::SetRow(const uint8_t* buffer, int32_t n) {
    if (Row == nullptr || buffer == nullptr || n <= 0) return false;
    // A longer buffer is cut to one row: n = 1000 on a 300-byte row copies 300 bytes.
    std::memcpy(Row, buffer, static_cast<size_t>(std::min(n, Image->GetRowBytes())));
    return true;
}

int32_t CImageIterator::PixelBytes() const { return Image->GetBpp() / 8; }

bool CImageIterator::ColumnUsable(const void* buffer, int32_t x) const {
    return Image != nullptr && Image->IsValid() && Image->GetBpp() >= 8 && buffer != nullptr && x >= 0 &&
           x < Image->GetWidth();
}

bool CImageIterator::GetColumn(uint8_t* buffer, int32_t x) const {
    if (!ColumnUsable(buffer, x)) return false;
    const int32_t n = PixelBytes();
    // Pixel y of the column sits at y * n in the buffer, so the buffer must hold height * n bytes;
    // 24 bpp gives n = 3.
    for (int32_t y = 0; y < Image->GetHeight(); ++y)
        std::memcpy(buffer + static_cast<size_t>(y) * n, Image->GetRowPointer(y) + static_cast<size_t>(x) * n,
                    static_cast<size_t>(n));
    return true;
}

bool CImageIterator::SetColumn(const uint8_t* buffer, int32_t x) {
    if (!ColumnUsable(buffer, x)) return false;
    const int32_t n = PixelBytes();
    for (int32_t y = 0; y < Image->GetHeight(); ++y)
        std::memcpy(Image->GetRowPointer(y) + static_cast<size_t>(x) * n, buffer + static_cast<size_t>(y) * n,
                    static_cast<size_t>(n));
    return true;
}

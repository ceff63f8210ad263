#pragma once
// Thumbnails for the thumbnail control: true-colour resampling in place or into a destination, with a
// cheap nearest pass first where the factor is large; and the small picture of a photo file, made at
// exactly the size the thumb draws.
//
// A photo's picture comes from the cheapest source that is good enough:
// 1. a JPEG's embedded Exif thumbnail, when it is at least the drawn size and of the photo's
//    proportions (within 1 %, so letterboxed thumbnails are refused);
// 2. else a JPEG decoded by libjpeg at 1/8, 1/4 or 1/2 of its size (the smallest scale that still
//    covers the drawn size);
// 3. else the image library's own decoders at full size;
// then one area-averaging downscale to the drawn size. The photo's size is always the main image's.
// Making a picture touches nothing shared, so any thread may make one; a stop signal raised by
// another thread ends the work at its next row.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "image/PxImage.h"
#include "platform/Rect.h"

// Raises the image to 24 bpp when it has fewer bits; true when it is (or already was) true colour.
bool EnsureTrueColor(PxImage* image);
// Makes source true colour, then resamples it to newWidth x newHeight at 24 bpp into destination (null or
// the source itself: in place), the alpha plane included. Mode 1 nearest, 0 bilinear or area averaging,
// 2 in two passes for large factors: nearest to twice the size then averaging when shrinking four times
// or more, nearest to half the size then bilinear when enlarging four times or more. Any other mode only
// makes the source true colour and is false for an in-place request.
bool ResampleThumbnail(PxImage* source, PxImage* destination, int32_t newWidth, int32_t newHeight,
                       int32_t mode);
// Nearest neighbour, in place.
bool ResampleThumbnailFast(PxImage* image, int32_t newWidth, int32_t newHeight);
// Two passes (mode 2), in place.
bool ResampleThumbnailSmooth(PxImage* image, int32_t newWidth, int32_t newHeight);

// Fits a width x height picture into the box boxWidth x boxHeight whose top-left corner is
// (rect.Left, rect.Top); rect arrives with Left = Top = Right = Bottom. Proportions are compared in
// floating point; a 0 x 0 picture takes the whole box.
void FitThumbRect(int32_t width, int32_t height, uint32_t boxWidth, uint32_t boxHeight, plat::TRect& rect);

// The size of the picture that is drawn for a width x height photo in the box: the fitted size plus
// one column and one row (the fitted rectangle taken inclusively).
plat::TPoint ThumbDrawnSize(int32_t width, int32_t height, uint32_t boxWidth, uint32_t boxHeight);

// Shrinks (or, for a tiny source, enlarges) any picture of the library to a 24-bit picture of exactly
// width x height by averaging the source pixels that fall on each target pixel; null when the target
// cannot be created or the stop signal (when given) was raised.
std::unique_ptr<PxImage> ShrinkToSize(const PxImage& source, int32_t width, int32_t height,
                                      const std::atomic<int32_t>* stop = nullptr);

// The small picture of one photo file and what was learnt of the file on the way.
struct PxThumbnailPicture {
    bool Opened = false;  // the file is a regular file and could be opened for reading
    int64_t FileSize = 0;
    int32_t ImageWidth = 0;  // 0 x 0 when no decoder read the file
    int32_t ImageHeight = 0;
    std::unique_ptr<PxImage> Picture;  // exactly ThumbDrawnSize, 24 bits; null when not made
    bool Stopped = false;              // the stop signal ended the making before the picture was done
};

// Makes the picture of the photo file for a boxWidth x boxHeight box (any thread). A non-zero stop
// signal, raised before or during the work, ends it at the next row, without a picture.
PxThumbnailPicture MakeThumbnail(const std::string& path, uint32_t boxWidth, uint32_t boxHeight,
                                 const std::atomic<int32_t>* stop = nullptr);

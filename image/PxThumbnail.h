#pragma once
// Thumbnails for the thumbnail control: true-colour resampling in place or into a destination, with a
// cheap nearest pass first where the factor is large.
#include <cstdint>

class PxImage;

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

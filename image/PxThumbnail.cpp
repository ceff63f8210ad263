// Thumbnails for the thumbnail control.
#include "image/PxThumbnail.h"

#include "image/PxImage.h"

namespace {

// Nearest to the intermediate size, then mode 0 to the final size in the image that holds the first
// result.
bool TwoPasses(PxImage* source, PxImage* destination, int32_t firstWidth, int32_t firstHeight,
               int32_t newWidth, int32_t newHeight) {
    if (!source->ResampleTrueColor(firstWidth, firstHeight, 1, destination, true)) return false;
    PxImage* target = destination != nullptr ? destination : source;
    return target->ResampleTrueColor(newWidth, newHeight, 0, nullptr, true);
}

bool SmoothThumbnail(PxImage* source, PxImage* destination, int32_t newWidth, int32_t newHeight) {
    const int64_t w = source->GetWidth(), h = source->GetHeight();
    if (w >= int64_t{4} * newWidth && h >= int64_t{4} * newHeight)
        return TwoPasses(source, destination, newWidth * 2, newHeight * 2, newWidth, newHeight);
    // "More than a quarter of the new size" on whole pixels: 4 x width > new width.
    if ((w >= newWidth && h >= newHeight) || 4 * w > newWidth || 4 * h > newHeight)
        return source->ResampleTrueColor(newWidth, newHeight, 0, destination, true);
    return TwoPasses(source, destination, newWidth / 2, newHeight / 2, newWidth, newHeight);
}

}  // namespace

bool EnsureTrueColor(PxImage* image) {
    if (image == nullptr) return false;
    return image->GetBpp() == 24 || image->RaiseBpp(24);
}

bool ResampleThumbnail(PxImage* source, PxImage* destination, int32_t newWidth, int32_t newHeight,
                       int32_t mode) {
    if (source == nullptr) return false;
    const bool inPlaceRequest = destination == source;
    const bool trueColour = EnsureTrueColor(source);
    if (inPlaceRequest) destination = nullptr;
    switch (mode) {
        case 0:
        case 1:
            return source->ResampleTrueColor(newWidth, newHeight, mode, destination, true);
        case 2:
            return SmoothThumbnail(source, destination, newWidth, newHeight);
        default:
            return !inPlaceRequest && trueColour;
    }
}

bool ResampleThumbnailFast(PxImage* image, int32_t newWidth, int32_t newHeight) {
    return ResampleThumbnail(image, nullptr, newWidth, newHeight, 1);
}

bool ResampleThumbnailSmooth(PxImage* image, int32_t newWidth, int32_t newHeight) {
    return ResampleThumbnail(image, nullptr, newWidth, newHeight, 2);
}

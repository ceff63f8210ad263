#pragma once
// The order record a test gives a photo, in the record's own numbers: paper 0 matt, 1 glossy;
// colour 0 colour, 1 grey; crop 0 fill-in, 1 fit-in, 2 fill-in with a frame.
#include <cstdint>

#include "app/PhotoInfo.h"

inline PhotoInfo Info(ProductCode code, uint8_t paper, uint8_t colour, uint8_t crop, int32_t copies) {
    PhotoInfo info;
    info.ProductCode = code;
    info.Paper = TPaper(paper);
    info.ColorMode = TColorMode(colour);
    info.CropMode = TCropMode(crop);
    info.Copies = copies;
    return info;
}

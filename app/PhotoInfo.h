#pragma once
// The per-photo order record and the one table of products: price-list identifier, print area,
// gift name and upload folder suffix of every product code.
#include <cstdint>
#include <string_view>
#include <utility>

#include "app/Geometry.h"

// 0 to 6 are the print formats; every code from 7 up counts as a photo gift.
using ProductCode = uint8_t;

// Codes 0 to ProductCodeCount - 1 have a row in the product table.
inline constexpr int ProductCodeCount = 37;

// The record's option bytes; the numbers are the ones stored files and the upload folder names use.
enum class TPaper : uint8_t { Matt = 0, Glossy = 1 };
enum class TCropMode : uint8_t { FillIn = 0, FitIn = 1, FillInFrame = 2 };
enum class TColorMode : uint8_t { Color = 0, Gray = 1 };

class PhotoInfo {
  public:
    PhotoInfo() = default;
    PhotoInfo(const PhotoInfo& other) = default;
    PhotoInfo& operator=(const PhotoInfo& other) = default;
    void Assign(const PhotoInfo& other) { *this = other; }

    ::ProductCode ProductCode = 1;  // print 10x15
    TPaper Paper = TPaper::Glossy;
    TCropMode CropMode = TCropMode::FillIn;
    TColorMode ColorMode = TColorMode::Color;
    int32_t Copies = 1;  // 0: the photo is not sent
};

bool IsGiftCode(ProductCode code);
// Print area in millimetres, first value first; 0 x 0 for a code without a table row.
std::pair<int32_t, int32_t> GetProductSizeMM(ProductCode code);
// The identifier the price list uses ("0913", "Cup", ...); empty for a code without a row.
std::string_view GetProductId(ProductCode code);
// The name the order frame shows for a gift; empty for prints and codes without a row.
std::string_view GetGiftName(ProductCode code);
// The product part of an upload folder name; prints use GetPaperSuffix instead, so they give empty.
std::string_view GetProductSuffix(ProductCode code);
// Empty for a value outside the enumeration.
std::string_view GetPaperSuffix(TPaper paper);
std::string_view GetColorSuffix(TColorMode colorMode);
std::string_view GetCropSuffix(TCropMode cropMode);

bool IsPointInsideFrame(const TPoint& point, const TRect& rect, int32_t margin);
// 0 none, 1 top, 2 right, 3 bottom, 4 left; near a corner, top and bottom win.
int HitTestFrameEdge(const TPoint& point, const TRect& rect, int32_t margin);

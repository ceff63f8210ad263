#pragma once
// Rectangle fitting and arithmetic shared by the photo layout, the crop chooser, the order frame and
// the thumbnail control, plus the short folder label. Rectangles here are inclusive: the width of a
// rectangle is Right - Left + 1.
#include <cstdint>
#include <string>

#include "platform/Rect.h"

// The toolkit's point and rectangle records, as the program's own code names them.
using plat::TPoint;
using plat::TRect;

// First family: no normalising, a slack of one pixel is left alone.
void FitRectInBox(uint32_t boxWidth, uint32_t boxHeight, TRect& rect, bool center);
void CenterRectInBox(uint32_t boxWidth, uint32_t boxHeight, TRect& rect);

// Second family: normalises first and always applies the centring offset, negative ones included.
void FitRect(int32_t boxWidth, int32_t boxHeight, TRect& rect, bool center);
void CenterRect(int32_t boxWidth, int32_t boxHeight, TRect& rect);
void NormalizeRect(TRect& rect);
// The inclusive sizes |Right - Left| + 1 and |Bottom - Top| + 1 that every fitting here works with;
// TRect::ExclusiveWidth() and ExclusiveHeight() are the drawing rules' exclusive ones.
int32_t RectWidth(const TRect& rect);
int32_t RectHeight(const TRect& rect);
TRect FitRectInto(const TRect& outer, TRect& inner, bool center);
TRect OffsetRectBy(TRect& rect, int32_t dx, int32_t dy);

// The last folder of a path with its leading "/" (and its trailing one when the path has it).
std::string GetFolderTail(const std::string& path);
// At most count bytes from the 1-based position start; a start below 1 counts as 1.
std::string SubText(const std::string& text, int start, int count);

// Pixel filters on a whole image, every pixel's own colour in, alpha plane left alone.
class PxImage;
// Moves each channel away from the pixel's luminance g: g + (channel - g) x (percent / 100 + 1);
// -100 gives grey, 0 changes nothing.
void AdjustSaturation(PxImage& image, int32_t percent);
// The pixel's luminance through the sepia matrix: white becomes (255, 255, 213), black stays black.
void ApplySepia(PxImage& image);

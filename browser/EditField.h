#pragma once
// The arithmetic of the photo edit field, apart from the window that shows it: where the field
// goes and how large it is (fitted or at a zoom percent), the zoom steps, the conversions between
// field and photo coordinates, the crop frame of a product and how it is drawn, moved and resized,
// and the red-eye band as a photo rectangle.
//
// Coordinates: field and view points are pixels of the paint box and of the scroll box's client
// area; photo points have y growing downwards; the crop frame is (left, top, right, bottom) in
// photo pixels, with right or bottom 0 meaning "no frame".
#include <cstdint>
#include <optional>
#include <string>

#include "app/Geometry.h"

// Place and size of the edit field inside the scroll box's client area.
struct TFieldPlace {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// The photo fitted into the client area and centred: it shrinks, never grows.
TFieldPlace FitField(int32_t photoWidth, int32_t photoHeight, int32_t clientWidth, int32_t clientHeight);
// The photo at a zoom percent; at exactly 100 % the field is one pixel larger than the photo each
// way (the drawn size is one pixel less than the field). A field smaller than the client area by
// more than one pixel is centred.
TFieldPlace ZoomField(int32_t photoWidth, int32_t photoHeight, int32_t clientWidth, int32_t clientHeight,
                      int32_t zoomPercent);
// The scale label: "23%".
std::string ScaleText(int32_t fieldWidth, int32_t photoWidth);

// Zoom steps of 10 % between 10 % and 500 %.
constexpr int32_t kZoomStep = 10;
constexpr int32_t kZoomMin = 10;
constexpr int32_t kZoomMax = 500;
// False when a zoom percent (0: fitted) cannot take one more step that way.
bool CanZoom(int32_t zoomPercent, bool zoomIn);
// The first step out of fit mode: the fitted scale plus or minus 10 %, down to a multiple of 10 %,
// at least 10 %.
int32_t ZoomFromFitted(int32_t fieldWidth, int32_t photoWidth, bool zoomIn);
// A point of the field at one zoom percent moved to where it lies at another.
TPoint ScalePoint(int32_t x, int32_t y, int32_t oldPercent, int32_t newPercent);
// Photo pixels per field pixel.
double FieldScale(int32_t photoWidth, int32_t fieldWidth);
// A field point as a photo point (rounded).
TPoint ViewToImage(int32_t x, int32_t y, double scale);

// The largest frame of the product's proportions that fits the photo, centred; for a print it is
// turned to the photo's orientation, a gift keeps the orientation of its print area. Nothing for
// a code that is no product (the chooser answers -1 when nothing is chosen).
std::optional<TRect> ProductFrame(int code, int32_t photoWidth, int32_t photoHeight);
// The largest centred part of the photo with the gift's proportions as stored (the gift preview's
// cut); nothing for a code that is no product.
std::optional<TRect> GiftCut(int code, int32_t photoWidth, int32_t photoHeight);

inline bool HasFrame(const TRect& frame) { return frame.Right != 0 && frame.Bottom != 0; }
// The frame limited to the photo (resizing may take its right and bottom sides beyond it).
TRect ClampFrame(const TRect& frame, int32_t photoWidth, int32_t photoHeight);

// The cursor that a point over the crop frame shows.
enum class TFrameCursor { Default, Move, SizeNS, SizeWE, SizeNWSE, SizeNESW };
// Which side a press on the frame resizes: 0 top, 1 left, 2 bottom, 3 right.
enum TFrameSide : uint8_t { fsTop = 0, fsLeft = 1, fsBottom = 2, fsRight = 3 };

// What a press at photo point p does to the frame: move it, resize one side, or nothing.
struct TFrameHit {
    bool Move = false;
    std::optional<TFrameSide> Side;
};
// The margin around the frame's edges that counts as the edge: 3 field pixels.
int32_t FrameMargin(double scale);
TFrameHit HitTestFrame(const TPoint& p, const TRect& frame, double scale);
TFrameCursor FrameCursor(const TPoint& p, const TRect& frame, double scale);

// A resize step: the frame after the pointer moved to photo point p, or, when the dragged side
// would come closer than the minimum to its opposite side, the unchanged frame and the field
// coordinate across the edge onto which the pointer is to be moved back.
struct TResizeStep {
    TRect Frame;
    std::optional<int32_t> PullBack;
};
TResizeStep ResizeFrame(const TRect& frame, TFrameSide side, TFrameCursor cursor, const TPoint& p,
                        double scale);

// A move step: the frame at the press moved by p - q (photo points of the pointer and the press),
// kept inside the photo; Touches says that it met a border, so the move is to be re-anchored.
struct TMoveStep {
    TRect Frame;
    bool Touches = false;
};
TMoveStep MoveFrame(const TRect& frameAtPress, const TPoint& p, const TPoint& q, int32_t photoWidth,
                    int32_t photoHeight);
// The frame being drawn from the press point to the pointer (both in field coordinates, the
// pointer already clamped to the field).
TRect DrawnFrame(const TPoint& press, const TPoint& pointer, double scale);

// The red-eye band (field coordinates, normalised) as the photo rectangle to correct, with rows
// counted from the bottom as the image library counts them: left, bottom row, right, top row.
TRect RedEyeRect(const TRect& band, double scale, int32_t fieldHeight);
// The rectangle spanned by two points, left <= right and top <= bottom.
TRect SpanRect(const TPoint& a, const TPoint& b);

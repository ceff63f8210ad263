#pragma once
// A canvas with the drawing rules the program's paint code was written for, over QPainter:
// - LineTo draws from the pen position up to, but excluding, the end point, which becomes the
//   new pen position;
// - FillRect excludes the right column and the bottom row; FrameRect draws one pixel inside the
//   same rectangle with the brush colour;
// - DrawFocusRect inverts every other pixel of the rectangle's outline (XOR), so drawing it twice
//   restores what was there (rubber bands);
// - DrawText lays text out as the DT_ flags below say; without DT_SINGLELINE vertical centring
//   does not apply and the text starts at the top. The text background is not painted: the
//   program always fills the area with the same colour before drawing text.
// Fonts: a negative TFont::Height is the character (em) height in pixels, a positive one the cell
// height (ascent + descent).
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Rect.h"

namespace plat {

constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

struct TPen {
    TColor Color = clBlack;
};

struct TBrush {
    TColor Color = clWhite;
};

// Font styles, a set of flags.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
// Character sets as the layouts name them; Qt fonts cover every script, so the value is kept only.
constexpr int DEFAULT_CHARSET = 1;
constexpr int EASTEUROPE_CHARSET = 238;

struct TFont {
    std::string Name = "Arial";
    int Height = -11;
    TColor Color = clBlack;
    unsigned Style = 0;
    int Charset = DEFAULT_CHARSET;
};

// The Qt font for a TFont (see the height rule above).
QFont toQFont(const TFont& font);

// One laid-out line of DrawText: its text after prefix handling and elision, and its baseline
// start point.
struct TextLine {
    QString Text;
    int X = 0;
    int BaselineY = 0;
};
std::vector<TextLine> LayoutText(const QString& text, const TRect& rect, unsigned format, const QFont& font);

class TCanvas {
  public:
    // Paints on the device until the canvas goes away.
    explicit TCanvas(QPaintDevice* device);
    explicit TCanvas(TBitmap& bitmap) : TCanvas(&bitmap.Image()) {}
    // Paints on the device inside the clip rectangle only (a paint event's exposed area).
    TCanvas(QPaintDevice* device, const TRect& clip);
    // Paints on a device that shows part of a larger area: the device's top-left pixel is the
    // point origin of the canvas's coordinates (a control's exposed part, painted off-screen).
    TCanvas(QPaintDevice* device, TPoint origin);

    TPen Pen;
    TBrush Brush;
    TFont Font;

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void FillRect(const TRect& rect);
    void FrameRect(const TRect& rect);
    void DrawFocusRect(const TRect& rect);
    void Draw(int x, int y, const QImage& picture);
    void Draw(int x, int y, const TBitmap& picture) { Draw(x, y, picture.Image()); }
    // The picture scaled to the rectangle (smoothly).
    void StretchDraw(const TRect& rect, const TBitmap& picture);
    void DrawText(const std::string& text, const TRect& rect, unsigned format);
    // The area that needs painting (the whole device when the canvas has no clip).
    TRect ClipRect() const { return FClipRect; }

  private:
    void Plot(const std::vector<QPoint>& points, TColor color);

    QPainter FPainter;
    TPoint FPenPos;
    TRect FClipRect;
};

}  // namespace plat

// Drawing the image into a device context, and making an image from a bitmap.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "image/PxImage.h"
#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"

namespace {

// The DIB block as the platform's drawing calls take it.
plat::TDib DibOf(const PxImage& image) {
    plat::TDib dib;
    dib.Width = image.GetWidth();
    dib.Height = image.GetHeight();
    dib.BitCount = image.GetBpp();
    dib.RowBytes = image.GetRowBytes();
    dib.Bits = image.GetBits();
    dib.Palette = reinterpret_cast<const uint8_t*>(image.GetPalette());
    dib.PaletteSize = image.GetPaletteSize();
    return dib;
}

// Whether there is anything to draw, with -1 standing for the image's own width or height.
bool CanDraw(const PxImage& image, const plat::TDeviceContext* dc, int32_t& width, int32_t& height) {
    if (!image.IsValid() || dc == nullptr || !image.Props.Enabled) return false;
    if (width == -1) width = image.GetWidth();
    if (height == -1) height = image.GetHeight();
    return width > 0 && height > 0;
}

// The rectangle (x, y, x + width, y + height), cut to what a 32-bit rectangle can hold.
plat::TRect Destination(int32_t x, int32_t y, int32_t width, int32_t height) {
    return {x, y, int(std::min<int64_t>(int64_t(x) + width, INT_MAX)),
            int(std::min<int64_t>(int64_t(y) + height, INT_MAX))};
}

plat::TColor ToTColor(RGBQUAD c) { return c.rgbRed | uint32_t(c.rgbGreen) << 8 | uint32_t(c.rgbBlue) << 16; }

bool SameColour(RGBQUAD a, RGBQUAD b) {
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed;
}

// Transparency or alpha means the background shows through, so it has to be read back.
bool ShowsBackground(const PxImage& image) {
    return image.HasTransparentIndex() || image.HasAlpha() || image.Props.PaletteAlpha;
}

// Where every visible device column and row reads the image. Each device pixel covers a footprint
// of scale x scale image pixels whose low edge is (d - x) x width scale for columns and
// height - (d + 1 - y) x height scale for rows counted from the bottom; the nearest pixel is the one
// at that edge (its floor), cut to the image: the rows of a visible part that does not start at the
// top would otherwise run past it, and rounding of the scales can reach one past the last column.
class SourceGrid {
  public:
    SourceGrid(const PxImage& image, const plat::TRect& visible, const plat::TRect& destination)
        : XScale(double(image.GetWidth()) / destination.ExclusiveWidth()),
          YScale(double(image.GetHeight()) / destination.ExclusiveHeight()) {
        for (int dx = visible.Left; dx < visible.Right; ++dx)
            ColumnEdges.push_back((dx - destination.Left) * XScale);
        for (int dy = visible.Top; dy < visible.Bottom; ++dy)
            RowEdges.push_back(image.GetHeight() - (dy + 1.0 - destination.Top) * YScale);
        for (double edge : ColumnEdges) Columns.push_back(Cut(edge, image.GetWidth()));
        for (double edge : RowEdges) Rows.push_back(Cut(edge, image.GetHeight()));
    }

    const double XScale, YScale;
    std::vector<double> ColumnEdges, RowEdges;
    std::vector<int32_t> Columns;  // left to right
    std::vector<int32_t> Rows;     // top to bottom, as row numbers from the bottom

  private:
    static int32_t Cut(double edge, int32_t size) {
        return int32_t(std::clamp(std::floor(edge), 0.0, double(size - 1)));
    }
};

// The smooth colour of a footprint: its area's average when shrinking both ways, else the bilinear
// colour at its centre. The library's pixel i is centred at i, so the footprint's centre lies half
// a footprint past its low edge, less half a pixel; at the image's own size that is the pixel itself.
RGBQUAD SmoothColour(const PxImage& image, const SourceGrid& grid, int column, int row) {
    const float x = float(grid.ColumnEdges[column] + grid.XScale / 2 - 0.5);
    const float y = float(grid.RowEdges[row] + grid.YScale / 2 - 0.5);
    if (grid.XScale > 1 && grid.YScale > 1)
        return image.GetAreaColor(x, y, float(grid.XScale), float(grid.YScale), PxImage::InterpolateBilinear,
                                  PxImage::OverflowRepeat);
    return image.GetColorInterpolated(x, y, PxImage::InterpolateBilinear, PxImage::OverflowRepeat);
}

// How much of the image's pixel at (x, y) covers the background: 0 leaves the background, 255
// replaces it. Smooth drawing weighs its colours by the nearest pixel's coverage too.
int Coverage(const PxImage& image, int32_t x, int32_t y) {
    int a = (image.HasAlpha() ? image.GetAlphaUnchecked(x, y) : 255) * (image.GetAlphaMax() + 1) >> 8;
    if (image.GetBpp() <= 8) {
        const uint8_t index = image.GetPixelIndexUnchecked(x, y);
        if (image.HasTransparentIndex() && index == image.GetTransparentIndex()) return 0;
        if (image.Props.PaletteAlpha) a = a * (int(image.GetPaletteQuad(index) >> 24) + 1) >> 8;
    } else if (image.HasTransparentIndex() &&
               SameColour(image.GetPixelColorUnchecked(x, y, false), image.Props.TransparentColor)) {
        return 0;
    }
    return a;
}

void Blend(uint8_t* background, RGBQUAD colour, int a) {
    const uint8_t channels[3] = {colour.rgbBlue, colour.rgbGreen, colour.rgbRed};
    for (int i = 0; i < 3; ++i)
        background[i] = uint8_t(a == 255 ? channels[i] : (background[i] * (255 - a) + a * channels[i]) >> 8);
}

// Computes the visible part in a 24-bit section, over the background read back from the context
// when the image lets it show, and puts the section on the context. A section that cannot be
// had leaves the drawing missing, as a failing GDI call would.
void DrawThroughSection(const PxImage& image, plat::TDeviceContext* dc, const plat::TRect& visible,
                        const plat::TRect& destination, bool smooth) {
    PxImage section(uint32_t(visible.ExclusiveWidth()), uint32_t(visible.ExclusiveHeight()), 24,
                    PXIMAGE_FORMAT_UNKNOWN);
    if (!section.IsValid()) return;
    const bool blend = ShowsBackground(image);
    if (blend) dc->GetDIBits(visible.Left, visible.Top, DibOf(section));
    const SourceGrid grid(image, visible, destination);
    for (int row = 0; row < visible.ExclusiveHeight(); ++row) {
        const int32_t sy = grid.Rows[row];
        const int32_t sectionRow = visible.ExclusiveHeight() - 1 - row;
        for (int column = 0; column < visible.ExclusiveWidth(); ++column) {
            const int32_t sx = grid.Columns[column];
            const RGBQUAD colour =
                smooth ? SmoothColour(image, grid, column, row) : image.GetPixelColorUnchecked(sx, sy, false);
            const int a = blend ? Coverage(image, sx, sy) : 255;
            if (a > 0) Blend(section.GetPixelPointer24(column, sectionRow), colour, a);
        }
    }
    dc->SetDIBitsToDevice(visible.Left, visible.Top, DibOf(section));
}

}  // namespace

bool PxImage::DrawTo(plat::TDeviceContext* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                     const plat::TRect* clip, bool smooth) const {
    if (!CanDraw(*this, dc, width, height)) return false;
    const int saved = dc->SaveDC();
    if (clip != nullptr) dc->IntersectClipRect(*clip);
    const plat::TRect destination = Destination(x, y, width, height);
    const plat::TRect visible = plat::IntersectRect(destination, dc->GetClipBox());
    const bool native = width == GetWidth() && height == GetHeight();
    if (!plat::IsRectEmpty(visible)) {
        if (native && !ShowsBackground(*this))
            dc->SetDIBitsToDevice(x, y, DibOf(*this));
        else
            DrawThroughSection(*this, dc, visible, destination, smooth);
    }
    dc->RestoreDC(saved);
    return true;
}

bool PxImage::StretchTo(plat::TDeviceContext* dc, int32_t x, int32_t y, int32_t width, int32_t height) const {
    if (!CanDraw(*this, dc, width, height)) return false;
    // Pixels of the transparent colour are left out: on a palette image every entry of that colour,
    // not only the transparent index, as the colour mask has always done.
    const plat::TColor key = ToTColor(GetTransparentColor());
    dc->StretchDIBits(Destination(x, y, width, height), DibOf(*this), HasTransparentIndex() ? &key : nullptr);
    return true;
}

bool PxImage::StretchToRect(plat::TDeviceContext* dc, const plat::TRect& rect) const {
    return StretchTo(dc, rect.Left, rect.Top, rect.ExclusiveWidth(), rect.ExclusiveHeight());
}

bool PxImage::CreateFromBitmapHandle(const plat::TBitmap* bitmap) {
    if (IsBorrowing() || bitmap == nullptr || bitmap->Empty()) return false;
    if (Create(uint32_t(bitmap->Width()), uint32_t(bitmap->Height()), 24, PXIMAGE_FORMAT_UNKNOWN) == nullptr)
        return false;
    if (bitmap->GetDIBits(0, 0, DibOf(*this)) == 0) {
        SetLastError("GetDIBits failed");
        return false;
    }
    return true;
}

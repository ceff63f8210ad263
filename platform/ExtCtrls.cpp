/*
 * Draws the layouts' panels, bevels, pictures and paint boxes on owner-drawn widgets and maps
 * their layout properties onto setters. Each setter stores its value and calls Invalidate, so the
 * next Paint reads it; panels and bevels paint with the shared Frame3D and Bevel helpers in the
 * two theme shades. Each SetProperty handles its own names and passes any other name to
 * TControl::SetProperty, returning true for those it took. A picture keeps a faded copy made on
 * first need and dropped whenever a new picture is set.
 */
#include "platform/ExtCtrls.h"

#include "platform/ControlWidget.h"

namespace plat {

namespace {

constexpr TColor kShadow = 0xA0A0A0;     // the button-face shadow of the classic grey theme the artwork was drawn on
constexpr TColor kHighlight = 0xFFFFFF;  // and its highlight

// A one-pixel frame: top and left in the first colour, bottom and right in the second.
void Frame3D(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
    // Bottom and right are filled last, so they win the corners they share with top and left: in a
    // 10 by 10 rect, pixel (9,0) ends in the second colour.
    canvas.Brush.Color = topLeft;
    canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1});
    canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
    canvas.Brush.Color = bottomRight;
    canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
}

void Bevel(TCanvas& canvas, const TRect& r, TBevelCut cut) {
    // bvNone matches neither test and draws nothing.
    if (cut == bvLowered) Frame3D(canvas, r, kShadow, kHighlight);
    if (cut == bvRaised) Frame3D(canvas, r, kHighlight, kShadow);
}

// The name table every bevel-cut property is read through.
const std::vector<std::pair<const char*, int>> kCuts = {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}};

}  // namespace

// ---- TPanel ----

TPanel::TPanel(TControl* parent) : TControl(parent, new TWidget<QWidget>(this)) { SetOwnerDraw(true); }

void TPanel::SetBevelOuter(TBevelCut cut) {
    FBevelOuter = cut;
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut cut) {
    FBevelInner = cut;
    Invalidate();
}

void TPanel::Paint() {
    TCanvas& canvas = *Canvas();
    TRect r = ClientRect();
    canvas.Brush.Color = Color();
    canvas.FillRect(r);
    Bevel(canvas, r, FBevelOuter);
    // An inner bevel sits one pixel inside an outer one; with no outer bevel it takes the
    // outermost pixel itself.
    if (FBevelOuter != bvNone) r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    Bevel(canvas, r, FBevelInner);
    if (Caption().empty()) return;
    canvas.Font = Font();
    // The caption is centred on the whole client area, not on the area left inside the bevels.
    canvas.DrawText(Caption(), ClientRect(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

bool TPanel::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "BevelOuter") SetBevelOuter(TBevelCut(value.AsEnum(kCuts)));
    else if (name == "BevelInner") SetBevelInner(TBevelCut(value.AsEnum(kCuts)));
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

// ---- TBevel ----

TBevel::TBevel(TControl* parent) : TControl(parent, new TWidget<QWidget>(this)) {
    SetOwnerDraw(true);
    // Mouse events pass through to whatever lies under the bevel, so a bevel drawn over other
    // controls never takes their clicks.
    Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::SetShape(TBevelShape shape) {
    FShape = shape;
    Invalidate();
}

void TBevel::SetStyle(TBevelCut style) {
    FStyle = style;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect r = ClientRect();
    // Only bvLowered puts the shadow first; bvRaised and bvNone both draw highlight first.
    const TColor a = FStyle == bvLowered ? kShadow : kHighlight;
    const TColor b = FStyle == bvLowered ? kHighlight : kShadow;
    switch (FShape) {
        case bsBox:
            Frame3D(canvas, r, a, b);
            break;
        case bsFrame:
            // Two single-colour frames offset by one pixel give an etched double line: the second
            // overlaps the first except on its outer top-left and inner bottom-right edges.
            Frame3D(canvas, {r.Left, r.Top, r.Right - 1, r.Bottom - 1}, a, a);
            Frame3D(canvas, {r.Left + 1, r.Top + 1, r.Right, r.Bottom}, b, b);
            break;
        case bsTopLine:
        case bsBottomLine: {
            // A bottom line takes the last two rows: with a height of 20 it fills rows 18 and 19.
            const int y = FShape == bsTopLine ? r.Top : r.Bottom - 2;
            canvas.Brush.Color = a;
            canvas.FillRect({r.Left, y, r.Right, y + 1});
            canvas.Brush.Color = b;
            canvas.FillRect({r.Left, y + 1, r.Right, y + 2});
            break;
        }
        case bsLeftLine:
        case bsRightLine: {
            const int x = FShape == bsLeftLine ? r.Left : r.Right - 2;
            canvas.Brush.Color = a;
            canvas.FillRect({x, r.Top, x + 1, r.Bottom});
            canvas.Brush.Color = b;
            canvas.FillRect({x + 1, r.Top, x + 2, r.Bottom});
            break;
        }
        // bsSpacer draws nothing.
        default:
            break;
    }
}

bool TBevel::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "Shape")
        SetShape(TBevelShape(value.AsEnum({{"bsBox", bsBox}, {"bsFrame", bsFrame}, {"bsTopLine", bsTopLine},
                                           {"bsBottomLine", bsBottomLine}, {"bsLeftLine", bsLeftLine},
                                           {"bsRightLine", bsRightLine}, {"bsSpacer", bsSpacer}})));
    else if (name == "Style") SetStyle(TBevelCut(value.AsEnum(kCuts)));
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

// ---- TImage ----

TImage::TImage(TControl* parent) : TControl(parent, new TWidget<QWidget>(this)) {
    SetOwnerDraw(true);
    SetCursor(crHandPoint);  // the layouts' pictures are buttons
}

void TImage::LoadPicture(const std::string& resourceName) { SetPicture(TBitmap::FromResource(resourceName)); }

void TImage::SetPicture(const TBitmap& picture) {
    FPicture = picture;
    // The old faded copy no longer matches, so Shown rebuilds it from the new picture.
    FFaded = TBitmap();
    Invalidate();
}

void TImage::SetStretch(bool stretch) {
    FStretch = stretch;
    Invalidate();
}

void TImage::SetCenter(bool center) {
    FCenter = center;
    Invalidate();
}

namespace {

// The picture in grey, lifted halfway to white: a disabled button's look, whatever its colours.
QImage Faded(const QImage& picture) {
    // Converting to RGB32 makes every scanline a plain QRgb array and drops any alpha.
    QImage faded = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < faded.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(faded.scanLine(y));
        for (int x = 0; x < faded.width(); ++x) {
            // Grey maps into 128..255: black becomes 128, white stays 255.
            const int grey = 128 + qGray(row[x]) / 2;
            row[x] = qRgb(grey, grey, grey);
        }
    }
    return faded;
}

}  // namespace

const TBitmap& TImage::Shown() {
    // Only a disabled picture with a click handler fades; one without OnClick always shows as it
    // is.
    if (Enabled() || !OnClick) return FPicture;
    if (FFaded.Empty()) FFaded = TBitmap(Faded(FPicture.Image()));
    return FFaded;
}

void TImage::Paint() {
    const TBitmap& shown = Shown();
    const QImage& picture = shown.Image();
    if (picture.isNull()) return;
    // Stretching fills the client area and ignores Center.
    if (FStretch) return Canvas()->StretchDraw(ClientRect(), shown);
    // A picture larger than the control gets a negative offset and is cut evenly on both sides:
    // width 100 with a 140-pixel picture gives x = -20.
    const int x = FCenter ? (Width() - picture.width()) / 2 : 0;
    const int y = FCenter ? (Height() - picture.height()) / 2 : 0;
    Canvas()->Draw(x, y, picture);
}

bool TImage::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "Picture") LoadPicture(value.AsString());
    else if (name == "Stretch") SetStretch(value.AsBool());
    else if (name == "Center") SetCenter(value.AsBool());
    else if (name == "Transparent") (void)value.AsBool();  // the artwork has no transparent parts
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

// ---- TPaintBox ----

TPaintBox::TPaintBox(TControl* parent) : TControl(parent, new TWidget<QWidget>(this)) {
    SetOwnerDraw(true);
    // Tracking makes moves arrive with no button held, not only during presses.
    WidgetOf(this)->setMouseTracking(true);
}

}  // namespace plat

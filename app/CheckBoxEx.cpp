/*
 * Draws the check box itself: Paint hands the control's canvas to PaintBox. PaintBox fills the
 * background, then draws the box at the top-left corner, the mark, and the caption to the right of
 * the box.
 */
#include "app/CheckBoxEx.h"

namespace {

constexpr plat::TColor kMarkColor = plat::clBlue;

void Polyline(plat::TCanvas& canvas, std::initializer_list<plat::TPoint> points) {
    canvas.MoveTo(points.begin()->x, points.begin()->y);
    for (auto p = points.begin() + 1; p != points.end(); ++p) canvas.LineTo(p->x, p->y);
}

}  // namespace

TCheckBoxEx::TCheckBoxEx(plat::TControl* owner) : plat::TCheckBox(owner) {
    SetOwnerDraw(true);
    SetFont({"Arial", 14});  // the font size, used as the caption's cell height
    SetColor(plat::clBtnFace);
}

void TCheckBoxEx::PaintBox(plat::TCanvas& canvas) {
    const int W = Width(), H = Height();
    canvas.Brush.Color = Color();
    canvas.FillRect({0, 0, W, H});
    // A disabled box is greyed: button-face box, grey mark and caption.
    const bool enabled = Enabled();
    canvas.Brush.Color = enabled ? plat::clWhite : plat::clBtnFace;
    canvas.FillRect({0, 0, BoxWidth, BoxHeight});
    canvas.Brush.Color = FrameColor;
    canvas.FrameRect({0, 0, BoxWidth, BoxHeight});
    const int w = BoxWidth, h = BoxHeight;
    canvas.Pen.Color = enabled ? kMarkColor : plat::clGray;
    if (Checked() && MarkStyle == 0) {
        // Each stroke is drawn twice, one pixel apart, to make it two pixels thick; in the default
        // 13 by 13 box the mark runs (3,6), (6,11), (11,2).
        Polyline(canvas, {{3, h / 2}, {w / 2, h - 2}, {w - 2, 2}});
        Polyline(canvas, {{3, h / 2 - 1}, {w / 2, h - 3}, {w - 2, 1}});
    } else if (Checked()) {
        Polyline(canvas, {{2, 2}, {w - 2, h - 3}});
        Polyline(canvas, {{2, 3}, {w - 2, h - 2}});
        Polyline(canvas, {{2, h - 3}, {w - 2, 1}});
        Polyline(canvas, {{2, h - 2}, {w - 2, 2}});
    }
    canvas.Font = Font();
    canvas.Font.Color = enabled ? plat::clBlack : plat::clGray;
    // DT_NOPREFIX shows an "&" as it is instead of underlining the next letter.
    canvas.DrawText(Caption(), {BoxWidth + 3, 0, W - 1, H - 1},
                    plat::DT_END_ELLIPSIS | plat::DT_NOPREFIX | plat::DT_VCENTER);
}

void TCheckBoxEx::Paint() { PaintBox(*Canvas()); }

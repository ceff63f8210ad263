// The grid control of the thumbnail view: one control, as large as the cells it holds, that draws
// the thumbs in the area to repaint and turns presses into the thumbs' clicks, check box clicks and
// drags. Presses between the thumbs go to the view's own MouseDown.
#include <algorithm>

#include "app/Geometry.h"
#include "browser/ImageView.h"

namespace {

// Lets the thumb description place the program's check box.
void RegisterCheckBoxEx() {
    static const bool registered = [] {
        plat::RegisterControlClass("TCheckBoxEx", [](plat::TPropertyTarget* parent, plat::TControl&) {
            auto* control = dynamic_cast<plat::TControl*>(parent);
            if (!control) throw plat::Exception("a control must be placed on a control");
            return static_cast<plat::TPropertyTarget*>(new TCheckBoxEx(control));
        });
        return true;
    }();
    (void)registered;
}

bool Meets(const plat::TRect& a, const plat::TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TThumbPicture

void TThumbPicture::Keep(std::unique_ptr<const PxImage> picture, int left, int top) {
    Left = left;
    Top = top;
    const bool kept = picture && picture->IsValid() && picture->GetBpp() == 24;
    Photo = kept ? std::move(picture) : nullptr;
}

plat::TDib TThumbPicture::Dib() const {
    // The bitmap only reads the rows.
    return {Photo->GetWidth(), Photo->GetHeight(), 24, Photo->GetRowBytes(), Photo->GetBits()};
}

// ---------------------------------------------------------------------------------------------
// TThumb

// The box is put together on a bitmap of its own size, which also keeps the placeholder inside it.
void TThumb::DrawPicture(plat::TCanvas& canvas, int x, int y) const {
    const int W = PictureWidth(), H = PictureHeight();
    const int frame = int(View->FrameWidth), border = int(View->BorderWidth), c = frame + border;
    plat::TBitmap box(W, H);
    {
        plat::TCanvas boxCanvas(box);
        boxCanvas.Brush.Color = Picture.Fill;
        boxCanvas.FillRect({c, c, c + int(View->ThumbWidth), c + int(View->ThumbHeight)});
        const auto rings = [&] {
            boxCanvas.Brush.Color = Selected ? View->SelectedFrameColor : View->FrameColor;
            for (int i = 0; i < frame; ++i) boxCanvas.FrameRect({i, i, W - i, H - i});
            boxCanvas.Brush.Color = Selected ? View->SelectedBorderColor : View->CellColor;
            for (int i = frame; i < c; ++i) boxCanvas.FrameRect({i, i, W - i, H - i});
        };
        if (!Picture.RingsOnTop) rings();
        if (Picture.Photo) boxCanvas.Draw(Picture.Left, Picture.Top, plat::TBitmap::FromDib(Picture.Dib()));
        if (Picture.RingsOnTop) rings();
        const plat::TBitmap& placeholder = View->Placeholder;
        if (Picture.ShowsPlaceholder && placeholder.Width() > 0 && placeholder.Height() > 0) {
            plat::TRect inner{0, 0, placeholder.Width() - 1, placeholder.Height() - 1};
            FitRectInto({0, 0, W - 1, H - 1}, inner, true);
            boxCanvas.Draw(inner.Left, inner.Top, placeholder);
        }
    }
    canvas.Draw(x, y, box);
}

// ---------------------------------------------------------------------------------------------
// TImageView

void TImageView::MakeGrid() {
    RegisterCheckBoxEx();
    ThumbFrame = std::make_unique<plat::TFrame>(this);
    ThumbFrame->LoadForm(
        "ThumbFrame",
        plat::TBindings().Field("CheckBox", FrameCheckBox).Field("CaptionLabel", FrameCaptionLabel));
    Grid = std::make_unique<plat::TPaintBox>(this);
    UpdateGridExtent();  // no cells yet
    Grid->OnPaint = [this](plat::TObject*) { PaintGrid(); };
    Grid->OnMouseDown = [this](plat::TObject*, plat::TMouseButton button, plat::TShiftState shift, int x,
                               int y) { GridMouseDown(button, shift, x, y); };
    Grid->OnMouseUp = [this](plat::TObject*, plat::TMouseButton button, plat::TShiftState, int x, int y) {
        GridMouseUp(button, x, y);
    };
    plat::TDragControl& drag = plat::DragControlOf(Grid.get());
    drag.OnStartDrag = [this](plat::TObject* sender, plat::TDragObject*& dragObject) {
        const plat::TObjectPtr<TThumb> pressed = PressedThumb;
        PressedThumb = nullptr;  // a drag's press is no click
        if (pressed) pressed->ImageStartDrag(sender, dragObject);
        // What the click ran destroyed the thumb: there is nothing left to drag.
        if (!pressed) plat::DragControlOf(Grid.get()).RefuseDrag();
    };
    drag.OnEndDrag = [](plat::TObject* sender, plat::TObject* target, int x, int y) {
        if (TThumb* dragged = DragThumb) dragged->ImageEndDrag(sender, target, x, y);
    };
    drag.OnDragOver = [this](plat::TObject* sender, plat::TObject* source, int x, int y,
                             plat::TDragState state, bool& accept) {
        const plat::TPoint p = DragPoint(x, y);
        if (TThumb* thumb = HitAt(x, y).Thumb)
            thumb->ImageDragOver(sender, source, p.x, p.y, state, accept);
        else
            DragOver(source, p.x, p.y, state, accept);
    };
    drag.OnDragDrop = [this](plat::TObject* sender, plat::TObject* source, int x, int y) {
        const plat::TPoint p = DragPoint(x, y);
        if (TThumb* thumb = HitAt(x, y).Thumb)
            thumb->ImageDragDrop(sender, source, p.x, p.y);
        else
            DragDrop(source, p.x, p.y);
    };
}

// The grid covers every cell, from the origin of the unscrolled client area: the scroll range
// follows it as it followed the thumbs' own controls.
void TImageView::UpdateGridExtent() {
    int width = 0, height = 0;
    for (const auto& thumb : Items) {
        const bool captioned = thumb->CheckBoxVisible || thumb->LabelVisible;
        width = std::max(width, thumb->Left + thumb->PictureWidth());
        height = std::max(height, thumb->Top + thumb->PictureHeight() +
                                      (captioned ? int(FrameWidth + BorderWidth + CaptionHeight) : 0));
    }
    Grid->SetBounds(0, 0, width, height);
}

TImageView::THit TImageView::HitAt(int gridX, int gridY) const {
    const int a = int(FrameWidth + BorderWidth);
    for (const auto& thumb : Items) {
        const int x = gridX - thumb->Left, y = gridY - thumb->Top;
        const int w = thumb->PictureWidth(), h = thumb->PictureHeight();
        if (x < 0 || x >= w || y < 0) continue;
        if (y < h) return {thumb.get(), TThumbPart::Picture};
        const bool captioned = thumb->CheckBoxVisible || thumb->LabelVisible;
        if (captioned && y >= h + a && y < h + a + int(CaptionHeight))
            return {thumb.get(), TThumbPart::Caption};
    }
    return {};
}

plat::TPoint TImageView::DragPoint(int gridX, int gridY) const {
    const THit hit = HitAt(gridX, gridY);
    if (!hit.Thumb) {
        const plat::TRect grid = ControlRect(Grid.get());
        return {gridX + grid.Left, gridY + grid.Top};
    }
    const int top = hit.Part == TThumbPart::Picture
                        ? hit.Thumb->Top
                        : hit.Thumb->Top + hit.Thumb->PictureHeight() + int(FrameWidth + BorderWidth);
    return {gridX - hit.Thumb->Left, gridY - top};
}

TCheckBoxEx& TImageView::CaptionCheckBoxOf(const TThumb& thumb) {
    FrameCheckBox->SetBounds(0, 0, thumb.PictureWidth(), int(CaptionHeight));
    FrameCheckBox->SetColor(thumb.CaptionColor);
    FrameCheckBox->SetChecked(thumb.Checked);
    FrameCheckBox->SetCaption(thumb.Caption);
    return *FrameCheckBox;
}

plat::TLabel& TImageView::CaptionLabelOf(const TThumb& thumb) {
    FrameCaptionLabel->SetBounds(0, 0, thumb.PictureWidth(), int(CaptionHeight));
    FrameCaptionLabel->SetColor(thumb.CaptionColor);
    FrameCaptionLabel->SetCaption(thumb.Caption);
    return *FrameCaptionLabel;
}

// Deferred thumbs load as they come into view: every paint first loads the visible ones, so that
// what it draws below is already their picture.
void TImageView::PaintGrid() {
    LoadVisiblePending();
    DrawVisiblePending();
    plat::TCanvas& canvas = *Grid->Canvas();
    const plat::TRect clip = canvas.ClipRect();
    const int a = int(FrameWidth + BorderWidth);
    for (const auto& thumb : Items) {
        const bool captioned = thumb->CheckBoxVisible || thumb->LabelVisible;
        const int w = thumb->PictureWidth(), h = thumb->PictureHeight();
        const plat::TRect cell{thumb->Left, thumb->Top, thumb->Left + w,
                               thumb->Top + h + (captioned ? a + int(CaptionHeight) : 0)};
        if (!Meets(cell, clip)) continue;
        thumb->DrawPicture(canvas, thumb->Left, thumb->Top);
        if (!captioned) continue;
        plat::TBitmap row(w, int(CaptionHeight));
        plat::TControl& control = thumb->CheckBoxVisible
                                      ? static_cast<plat::TControl&>(CaptionCheckBoxOf(*thumb))
                                      : CaptionLabelOf(*thumb);
        control.PaintTo(row, 0, 0);
        canvas.Draw(thumb->Left, thumb->Top + h + a, row);
    }
}

void TImageView::GridMouseDown(plat::TMouseButton button, plat::TShiftState shift, int x, int y) {
    const THit hit = HitAt(x, y);
    PressedThumb = nullptr;
    PressedPart = hit.Part;
    if (!hit.Thumb) {
        const plat::TRect grid = ControlRect(Grid.get());
        MouseDown(button, shift, x + grid.Left, y + grid.Top);
        return;
    }
    if (button != plat::mbLeft) return;
    PressedThumb = hit.Thumb;
    if (hit.Part != TThumbPart::Picture || hit.Thumb->DragMode != plat::dmAutomatic)
        return;  // a click on release
    // The press selects the thumb and starts the drag at once.
    plat::DragControlOf(Grid.get()).BeginDrag();
    PressedThumb = nullptr;
}

void TImageView::GridMouseUp(plat::TMouseButton button, int x, int y) {
    const plat::TObjectPtr<TThumb> pressed = PressedThumb;
    PressedThumb = nullptr;
    const THit hit = HitAt(x, y);
    if (!pressed || button != plat::mbLeft || hit.Thumb != pressed || hit.Part != PressedPart) return;
    if (hit.Part == TThumbPart::Picture) return pressed->ImageClick(Grid.get());
    if (!pressed->CheckBoxVisible) return;  // a label takes the press and does nothing
    // A click on the check box toggles it and reports the change.
    pressed->Checked = !pressed->Checked;
    pressed->Changed();
    pressed->CheckBoxClick(Grid.get());
}

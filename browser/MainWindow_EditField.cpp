// The edit field: where the photo goes and at what size, zoom, the mouse modes, painting, and the
// crop tool with its chooser.
#include <algorithm>

#include "app/PhotoInfo.h"
#include "browser/FormatsForm.h"
#include "browser/ImageView.h"
#include "browser/MainWindow.h"
#include "platform/DeviceContext.h"
#include "platform/Screen.h"
#include "platform/SystemMetrics.h"

namespace {

// Maps the frame tool's hover answer to a field cursor; any other value (the pointer over no part
// of the frame) gets the default arrow.
plat::TCursor CursorOf(TFrameCursor cursor) {
    switch (cursor) {
        case TFrameCursor::Move:
            return plat::crSizeAll;
        case TFrameCursor::SizeNS:
            return plat::crSizeNS;
        case TFrameCursor::SizeWE:
            return plat::crSizeWE;
        case TFrameCursor::SizeNWSE:
            return plat::crSizeNWSE;
        case TFrameCursor::SizeNESW:
            return plat::crSizeNESW;
        default:
            return plat::crDefault;
    }
}

// The crop modes' surround is drawn this much lighter.
constexpr int32_t kSurroundBrightness = 70;

}  // namespace

// ---- layout ----

void TMainWnd::RightPanelResize(plat::TObject*) {
    // The scroll box fills the right panel between the top and bottom strips, with an 8-pixel gap
    // above and below. For example, a client width of 800 and an edge image 20 wide give a box 756
    // wide, starting at 16.
    EditScrollBox->SetBounds(16, ITopRight->Height() + 8,
                             RightPanel->ClientWidth() - IRightEdge->Width() - 24,
                             RightPanel->ClientHeight() - ITopRight->Height() - IBottomRight->Height() - 16);
    // The positions return to 0 so the resized view starts at the photo's top left.
    EditScrollBox->HorzScrollBar.SetPosition(0);
    EditScrollBox->VertScrollBar.SetPosition(0);
    // The current choice holds: a fitted photo is fitted again to the new size, and a zoomed one
    // keeps its ZoomPercent.
    if (Photo()) LayoutPhoto(FitMode);
}

void TMainWnd::SplitterCanResize(plat::TObject*, int& NewSize, bool& Accept) {
    // Integer arithmetic: at 96 pixels per inch the least size is 96*200/120 = 160, and at 144 it
    // is 240.
    Accept = NewSize >= plat::PixelsPerInch() * 200 / 120;
}

// Sizes and places the field from FitField (and resets the zoom to 0) or from ZoomField at
// ZoomPercent, then refreshes the scroll range, the crop pictures and the scale label.
void TMainWnd::LayoutPhoto(bool fit) {
    if (!Photo()) return;
    EditScrollBox->HorzScrollBar.SetPosition(0);
    EditScrollBox->VertScrollBar.SetPosition(0);
    // The scroll bars of the old size go first: a photo is fitted into the whole view, and a zoomed
    // one gets its scroll bars from its new size below.
    EditField->SetBounds(0, 0, 0, 0);
    // Measured with the field at zero size, the client size below no longer loses room to the old
    // size's scroll bars.
    EditScrollBox->UpdateScrollRange();
    const int clientWidth = EditScrollBox->ClientWidth(), clientHeight = EditScrollBox->ClientHeight();
    TFieldPlace place;
    if (fit) {
        place = FitField(Photo()->GetWidth(), Photo()->GetHeight(), clientWidth, clientHeight);
        ZoomPercent = 0;
    } else {
        place = ZoomField(Photo()->GetWidth(), Photo()->GetHeight(), clientWidth, clientHeight, ZoomPercent);
    }
    EditScrollBox->PlaceControl(EditField, place.Left, place.Top);
    EditField->SetWidth(place.Width);
    EditField->SetHeight(place.Height);
    // The second update gives the box scroll bars only where the new field exceeds the client
    // area.
    EditScrollBox->UpdateScrollRange();
    // The crop pictures are made at the drawn size, so every new field size has to remake them, or
    // painting would copy pictures of the old size.
    if (InCropModes()) PrepareCropPictures();
    EditField->Invalidate();
    LScale->SetCaption(ScaleText(place.Width, Photo()->GetWidth()));
}

// Derived from the photo's width and the field's width only. The crop and red-eye tools take it to
// relate field and photo coordinates.
double TMainWnd::Scale() const { return FieldScale(Photo()->GetWidth(), EditField->Width()); }

// The middle of the visible area in the scroll box's content coordinates. For example, a 600x400
// client area scrolled to (100, 50) gives (400, 250).
TPoint TMainWnd::GetViewCentre() const {
    return {EditScrollBox->ClientWidth() / 2 + EditScrollBox->HorzScrollBar.Position(),
            EditScrollBox->ClientHeight() / 2 + EditScrollBox->VertScrollBar.Position()};
}

void TMainWnd::Zoom(int x, int y, bool zoomIn) {
    // Without a photo, or when CanZoom refuses another step in this direction, nothing changes.
    if (!Photo() || !CanZoom(ZoomPercent, zoomIn)) return;
    // The magnifier stays on so that further clicks keep zooming. Any other mode, a crop mode
    // included, falls back to Hand, which drops the crop frame and its pictures.
    if (EditMode != TEditMode::Magnifier) SetEditMode(TEditMode::Hand);
    const plat::HourGlassCursor hourglass;
    // The first zoom from a fitted photo takes its percent from the drawn width and lays out with
    // no anchoring, leaving the scroll positions at 0.
    if (ZoomPercent == 0) {
        ZoomPercent = ZoomFromFitted(EditField->Width(), Photo()->GetWidth(), zoomIn);
        FitMode = false;
        LayoutPhoto(false);
        return;
    }
    // The spot of the view that shows the point keeps showing it: the view's centre for the zoom
    // buttons, the pointer for the magnifier's click at a field point.
    TPoint spot{EditScrollBox->ClientWidth() / 2, EditScrollBox->ClientHeight() / 2};
    // (-1, -1) marks a button's call: the point is the view's centre, and the spot stays at the
    // middle of the client area.
    if (x == -1 && y == -1) {
        const TPoint centre = GetViewCentre();
        x = centre.x;
        y = centre.y;
    } else {
        // Where the clicked field point lies in the client area now. For example, a field at Left
        // 0, x = 300 and a scroll position of 100 give a spot at 200.
        spot = {EditField->Left() + x - EditScrollBox->HorzScrollBar.Position(),
                EditField->Top() + y - EditScrollBox->VertScrollBar.Position()};
    }
    const int32_t old = ZoomPercent;
    ZoomPercent += zoomIn ? kZoomStep : -kZoomStep;
    // The point's place at the new percent. After layout, each scroll position is set so that this
    // place lands on the spot: a point scaled to 500 with the spot at 200 scrolls to 300.
    const TPoint scaled = ScalePoint(x, y, old, ZoomPercent);
    // Layout comes first, so the scroll range already fits the new size when the positions are
    // set.
    LayoutPhoto(false);
    EditScrollBox->HorzScrollBar.SetPosition(scaled.x - spot.x);
    EditScrollBox->VertScrollBar.SetPosition(scaled.y - spot.y);
}

void TMainWnd::IZoomInClick(plat::TObject*) { Zoom(-1, -1, true); }

void TMainWnd::IZoomOutClick(plat::TObject*) { Zoom(-1, -1, false); }

void TMainWnd::IFitToDesktopClick(plat::TObject*) {
    if (!Photo()) return;
    // Hand mode also ends any cropping before the refit.
    SetEditMode(TEditMode::Hand);
    const plat::HourGlassCursor hourglass;
    FitMode = true;
    ZoomPercent = 0;
    LayoutPhoto(true);
}

void TMainWnd::IOriginalSizeClick(plat::TObject*) {
    if (!Photo()) return;
    SetEditMode(TEditMode::Hand);
    const plat::HourGlassCursor hourglass;
    FitMode = false;
    // ZoomField lays the photo out at 100 percent.
    ZoomPercent = 100;
    LayoutPhoto(false);
}

// ---- modes ----

void TMainWnd::SetEditMode(TEditMode mode) {
    // A frame on the field is repainted with the mode change, so it disappears or takes its new
    // look.
    if (HasFrame(FCrop.Frame())) EditField->Invalidate();
    // Read before EditMode changes, since InCropModes reads EditMode; only a move from a non-crop
    // mode into the crop modes counts.
    const bool enteringCrop = mode >= TEditMode::CropShown && !InCropModes();
    EditMode = mode;
    switch (mode) {
        case TEditMode::Hand:
        case TEditMode::Dragging:
            SetFieldCursor(plat::crHandPoint);
            break;
        case TEditMode::RedEye:
        case TEditMode::RedEyeBand:
        case TEditMode::CropStart:
        case TEditMode::CropDrawing:
            SetFieldCursor(plat::crCross);
            break;
        case TEditMode::Magnifier:
            SetFieldCursor(FMagnifier.Cursor());
            break;
        case TEditMode::CropResizing:
        case TEditMode::CropMoving:
            break;  // the sizing cursor chosen over the frame stays
        case TEditMode::CropShown:
            SetFieldCursor(plat::crDefault);
            break;
    }
    // The chooser panel is hidden on every mode change.
    CadrePanel->Hide();
    // Moves between crop modes keep the frame and the pictures; the pictures are made only on
    // entry, because these moves do not change the field's size.
    if (InCropModes()) {
        if (enteringCrop) PrepareCropPictures();
        return;
    }
    // Leaving the crop modes clears the frame and frees both pictures, so painting falls back to
    // the plain photo.
    FCrop.SetFrame({});
    FDisplayPicture.reset();
    FLightPicture.reset();
}

void TMainWnd::SetFieldCursor(plat::TCursor cursor) { EditField->SetCursor(cursor); }

void TMainWnd::IDragHandClick(plat::TObject*) { SetEditMode(TEditMode::Hand); }

void TMainWnd::IRedEyeClick(plat::TObject*) { SetEditMode(TEditMode::RedEye); }

void TMainWnd::IZoomingGlassClick(plat::TObject*) {
    if (Photo()) SetEditMode(TEditMode::Magnifier);
}

// ---- mouse ----

void TMainWnd::EditFieldMouseDown(plat::TObject*, plat::TMouseButton Button, plat::TShiftState, int X,
                                  int Y) {
    if (!Photo()) return;
    const bool left = Button == plat::mbLeft;
    switch (EditMode) {
        case TEditMode::Hand:
            // Dragging needs the left button, a zoomed photo and a field that CanDrag finds
            // movable in the box. The mode is set before the press is recorded.
            if (!left || FitMode || !TDragTool::CanDrag(*EditScrollBox, *EditField)) return;
            SetEditMode(TEditMode::Dragging);
            FDrag.Press(*EditScrollBox, X, Y);
            return;
        case TEditMode::RedEye:
            if (!left) return;
            FRedEye.Press(*EditScrollBox, *EditField, X, Y);
            SetEditMode(TEditMode::RedEyeBand);
            return;
        case TEditMode::CropShown: {
            // Unlike the other modes, any button can grab the frame. A move hit is preferred over
            // a side, and a press on neither leaves the mode as it is.
            const TFrameHit hit = FCrop.Grab(*EditScrollBox, X, Y, Scale());
            if (hit.Move || hit.Side) SetEditMode(hit.Move ? TEditMode::CropMoving : TEditMode::CropResizing);
            return;
        }
        case TEditMode::CropStart:
            if (!left) return;
            FCrop.StartDrawing(*EditScrollBox, X, Y, Scale());
            SetEditMode(TEditMode::CropDrawing);
            return;
        default:
            return;
    }
}

void TMainWnd::EditFieldMouseMove(plat::TObject*, plat::TShiftState, int X, int Y) {
    if (!Photo()) return;
    // Negative coordinates become 0, so a pointer left of or above the field acts as if on its
    // edge; no upper bound is applied here.
    X = std::max(X, 0);
    Y = std::max(Y, 0);
    switch (EditMode) {
        case TEditMode::Dragging:
            FDrag.Follow(*EditScrollBox, *EditField, X, Y);
            return;
        case TEditMode::RedEyeBand:
            FRedEye.Stretch(*EditField, X, Y);
            return;
        case TEditMode::CropShown:
            SetFieldCursor(CursorOf(FCrop.Hover(X, Y, Scale())));
            return;
        case TEditMode::CropDrawing:
            FCrop.Draw(*EditField, X, Y, Scale());
            // Drawing and moving repaint through the TRepainter timer rather than on each move;
            // the release turns it off. Resizing repaints at once.
            TRepainter->SetEnabled(true);
            return;
        case TEditMode::CropResizing:
            // When Resize hands back a field point, the system pointer is moved onto it through
            // the field's screen position.
            if (const std::optional<TPoint> back = FCrop.Resize(X, Y, Scale())) PutPointerOnField(*back);
            EditField->Invalidate();
            return;
        case TEditMode::CropMoving:
            // The tool gets the photo's size along with the pointer and the scale.
            FCrop.Move(*EditScrollBox, X, Y, Scale(), Photo()->GetWidth(), Photo()->GetHeight());
            TRepainter->SetEnabled(true);
            return;
        default:
            return;
    }
}

void TMainWnd::PutPointerOnField(const TPoint& field) {
    const TPoint screen = EditField->ClientToScreen(field);
    plat::SetCursorPos({screen.x, screen.y});
}

void TMainWnd::EditFieldMouseUp(plat::TObject*, plat::TMouseButton Button, plat::TShiftState, int X, int Y) {
    if (!Photo()) return;
    switch (EditMode) {
        case TEditMode::Dragging:
            SetEditMode(TEditMode::Hand);
            return;
        case TEditMode::RedEyeBand:
            // The mode returns to RedEye before the edit, so the repaints that follow no longer
            // draw the band, which is painted only in RedEyeBand.
            SetEditMode(TEditMode::RedEye);
            RemoveRedEyeInBand();
            return;
        case TEditMode::Magnifier:
            // The magnifier acts on release, at the release point; the button chooses the
            // direction.
            Zoom(X, Y, TMagnifierTool::ZoomsIn(Button));
            return;
        case TEditMode::CropDrawing:
        case TEditMode::CropResizing:
        case TEditMode::CropMoving:
            // Each crop gesture ends in CropShown, with the timer stopped and one last repaint
            // showing the final frame.
            SetEditMode(TEditMode::CropShown);
            TRepainter->SetEnabled(false);
            EditField->Invalidate();
            return;
        default:
            return;
    }
}

void TMainWnd::RemoveRedEyeInBand() {
    // With no rectangle from the band, the photo stays unchanged.
    const std::optional<TRect> r = FRedEye.PhotoRect(Scale(), EditField->Height());
    if (!r) return;
    // The band's rectangle becomes a full-weight (255) selection, red eye is removed inside it at
    // 0.8, and the selection is deleted whether or not the removal worked. The lambda's result is
    // the edit's outcome that Apply reports.
    ReportEdit(Edits.Apply([&r](PxImage& photo) {
        if (!photo.CreateSelection()) return false;
        photo.AddSelectionRect(r->Left, r->Top, r->Right, r->Bottom, 255);
        const bool done = photo.RemoveRedEye(0.8f);
        photo.DeleteSelection();
        return done;
    }));
    // The band is taken off the field once the edit is done.
    FRedEye.Erase(*EditField);
    EditField->Invalidate();
}

// ---- painting ----

// However large the field (a zoomed 24-megapixel photo), the context covers the exposed part only,
// so a repaint costs that part.
void TMainWnd::EditFieldPaint(plat::TObject*) {
    if (!Photo()) return;
    {
        plat::TDeviceContext dc(*EditField);
        // Without a frame or a light picture (as in CropStart, or after preparing failed), the
        // plain photo is stretched.
        if (InCropModes() && HasFrame(FCrop.Frame()) && FLightPicture)
            PaintCropModes(dc);
        else
            Photo()->StretchToRect(&dc, {0, 0, EditField->Width() - 1, EditField->Height() - 1});
    }
    // The band is drawn after the context's block has closed, straight on the field.
    if (EditMode == TEditMode::RedEyeBand) FRedEye.Paint(*EditField);
}

// Both pictures are the photo at the drawn size (the field less one pixel each way), so painting
// in crop mode copies pixels and filters nothing, however large the photo.
void TMainWnd::PrepareCropPictures() {
    // Both pictures are freed first, so any failure below leaves both null.
    FDisplayPicture.reset();
    FLightPicture.reset();
    // For example, a field of 801x601 gives pictures of 800x600.
    const int w = EditField->Width() - 1, h = EditField->Height() - 1;
    if (!Photo() || w < 1 || h < 1) return;
    auto display = std::make_unique<PxImage>();
    if (!Photo()->ResampleTrueColor(w, h, 1, display.get())) return;
    // The light picture is a copy of the display picture, brightened by 70 with contrast
    // unchanged.
    auto light = std::make_unique<PxImage>(*display);
    if (!light->IsValid() || !light->AdjustBrightnessContrast(kSurroundBrightness, 0)) return;
    // The two are set only together, so a light picture means a display picture exists; painting
    // and FrameInField rely on this.
    FDisplayPicture = std::move(display);
    FLightPicture = std::move(light);
}

TRect TMainWnd::FrameInField() const {
    // The clamped frame is scaled by picture size over photo size, with every edge rounded; right
    // and bottom gain 1 because they are the last column and row. For example, a photo 4000 wide
    // drawn at 800 turns columns 1000..2999 into 200..600.
    const TRect f = ClampFrame(FCrop.Frame(), Photo()->GetWidth(), Photo()->GetHeight());
    const double sx = double(FDisplayPicture->GetWidth()) / Photo()->GetWidth();
    const double sy = double(FDisplayPicture->GetHeight()) / Photo()->GetHeight();
    return {int(f.Left * sx + 0.5), int(f.Top * sy + 0.5), int((f.Right + 1) * sx + 0.5),
            int((f.Bottom + 1) * sy + 0.5)};
}

void TMainWnd::PaintCropModes(plat::TDeviceContext& dc) {
    // The whole picture is drawn lightened first, then the plain picture only inside the frame, so
    // only the surround looks lighter.
    FLightPicture->DrawTo(&dc, 0, 0);
    const TRect inside = FrameInField();
    FDisplayPicture->DrawTo(&dc, 0, 0, -1, -1, &inside);
}

// ---- the crop tool ----

void TMainWnd::ICadreClick(plat::TObject*) { StartCadre(0); }

void TMainWnd::IGiftsClick(plat::TObject*) { StartCadre(1); }

void TMainWnd::StartCadre(uint8_t mode) {
    if (!Photo()) return;
    // The old frame goes first, so the photo is fitted and shown without a frame until a format
    // gives one.
    FCrop.SetFrame({});
    SetEditMode(TEditMode::CropStart);
    FitMode = true;
    LayoutPhoto(true);
    EditField->Invalidate();
    // The chooser's handlers are set again on each start so that its events return to this window.
    FormatsWnd->OnFormatChange = [this](plat::TObject* sender) { CadreFormatChanged(sender); };
    FormatsWnd->OnAccept = [this](plat::TObject* sender) { IAcceptCadreClick(sender); };
    FormatsWnd->OnCancel = [this](plat::TObject* sender) { CadreCancelled(sender); };
    FormatsWnd->Photo = Photo();
    FormatsWnd->SetMode(mode);
    // The open thumb's stored product code is preselected in the chooser.
    if (TThumb* thumb = OpenThumb(); thumb && thumb->UserData)
        FormatsWnd->SelectCode(thumb->UserData->ProductCode);
    // Called at once, so a preselected code shows its frame straight away.
    CadreFormatChanged(FormatsWnd);
    // Beside the window where the screen has room, else over as little as it can of what cropping
    // needs (the crop frame first, then the controls that move, zoom and frame the photo), then of
    // the window's other controls.
    FormatsWnd->MoveBeside(
        *this, [this] { return CropFrameOnScreen(); },
        {IDragHand, ICadre, IGifts, IZoomingGlass, IZoomIn, IZoomOut, IOriginalSize, IFitToDesktop, LScale,
         CadrePanel},
        {ISelectFolder, ICheckAll, IUncheckAll, IThumbs, IList,           ImageView,
         DirList,       ISend,     ILeft,       IRight,  IMirrorVertical, IMirrorHorizontal,
         IGray,         IDuotone,  IRedEye,     IBlur,   ISharpen,        ILight,
         IColors,       IUndo,     IUndoTotal,  ISave,   IHelp,           IPrevious,
         IPhotoInfo,    INext});
    FormatsWnd->Show();
}

// The crop frame on the screen; the whole photo while there is none.
TRect TMainWnd::CropFrameOnScreen() const {
    // Left and top are truncated and the exclusive right and bottom rounded. For example, a field
    // 800 wide over a photo 4000 wide turns columns 1000..2999 into 200..600 before conversion to
    // screen coordinates.
    const int width = EditField->Width(), height = EditField->Height();
    TRect inField{0, 0, width, height};
    if (Photo() && HasFrame(FCrop.Frame())) {
        const TRect f = ClampFrame(FCrop.Frame(), Photo()->GetWidth(), Photo()->GetHeight());
        const double sx = double(width) / Photo()->GetWidth(), sy = double(height) / Photo()->GetHeight();
        inField = {int(f.Left * sx), int(f.Top * sy), int((f.Right + 1) * sx + 0.5),
                   int((f.Bottom + 1) * sy + 0.5)};
    }
    const TPoint topLeft = EditField->ClientToScreen({inField.Left, inField.Top});
    return {topLeft.x, topLeft.y, topLeft.x + inField.ExclusiveWidth(),
            topLeft.y + inField.ExclusiveHeight()};
}

void TMainWnd::CadreFormatChanged(plat::TObject*) {
    if (!Photo()) return;
    // The frame comes from the chosen code and the photo's size.
    const auto frame = ProductFrame(FormatsWnd->GetSelectedCode(), Photo()->GetWidth(), Photo()->GetHeight());
    if (!frame) return;  // nothing chosen: the frame stays as it is
    FCrop.SetFrame(*frame);
    FitMode = true;
    // The frame is set before the mode changes, so LayoutPhoto, being in a crop mode, remakes the
    // pictures for the refitted field.
    SetEditMode(TEditMode::CropShown);
    LayoutPhoto(true);
    EditField->Invalidate();
}

void TMainWnd::IAcceptCadreClick(plat::TObject*) {
    if (!Photo() || !HasFrame(FCrop.Frame())) return;
    const int code = FormatsWnd->GetSelectedCode();
    // Codes outside 0..ProductCodeCount-1 are rejected.
    if (code < 0 || code >= ProductCodeCount) return;  // no choice: nothing changes
    if (FormatsWnd->IsCropChecked()) {
        const TRect frame = FCrop.Frame();
        // The frame's right and bottom are its last column and row, so the cut ends after them.
        ReportEdit(Edits.Apply([&frame](PxImage& photo) {
            return photo.CropRect(frame.Left, frame.Top, frame.Right + 1, frame.Bottom + 1);
        }));
        // The cut photo is smaller, so it is laid out again in the current fit choice.
        LayoutPhoto(FitMode);
    }
    // The code is stored on the thumb whether or not the photo was cut.
    if (TThumb* thumb = OpenThumb(); thumb && thumb->UserData)
        thumb->UserData->ProductCode = ProductCode(code);
    // Hand mode clears the frame and frees the crop pictures.
    SetEditMode(TEditMode::Hand);
    EditField->Invalidate();
}

void TMainWnd::CadreCancelled(plat::TObject*) {
    // Hand mode drops the frame and its pictures; the photo is left as it was.
    SetEditMode(TEditMode::Hand);
    EditField->Invalidate();
}

/*
 * Shows a photo scaled down beside its filtered preview, and holds the behaviour that the light
 * and colour dialogs share. SetOriginal fits the photo into the pictures, keeps a scaled copy and
 * draws it on both sides; ShowChanged redraws only the output side. In a dialog, each slider
 * change restarts RepaintTimer. When the timer fires, UpdatePreview filters a fresh copy of the
 * scaled image with ApplyChanges and passes it to ShowChanged. The main window sets Photo before
 * each showing, and StartShowing must run at the start of that showing.
 */
#include "browser/PreviewFrame.h"

#include "app/TrackBarEx.h"
#include "image/PxImage.h"
#include "platform/Keys.h"
#include "platform/DeviceContext.h"

TPreviewFrm::TPreviewFrm(plat::TControl* parent) : plat::TFrame(parent) {
    // Binds the names in the window description to the frame's fields.
    LoadForm("PreviewFrm", plat::TBindings()
                               .Field("IBackground", IBackground)
                               .Field("LOriginal", LOriginal)
                               .Field("LOutput", LOutput)
                               .Field("IOriginal", IOriginal)
                               .Field("IOutput", IOutput));
}

TPreviewFrm::~TPreviewFrm() = default;

void TPreviewFrm::Register() {
    plat::RegisterControlClass("TPreviewFrm", [](plat::TPropertyTarget* parent, plat::TControl&) {
        auto* control = dynamic_cast<plat::TControl*>(parent);
        // The factory throws when the parent is not a control.
        if (!control) throw plat::Exception("a frame must be placed on a control");
        return static_cast<plat::TPropertyTarget*>(new TPreviewFrm(control));
    });
}

namespace {

// A surface of the picture's size filled with the button face, as a picture looks before the
// photo is drawn.
plat::TBitmap ButtonFaceSurface(const plat::TImage& picture) {
    plat::TBitmap surface(picture.Width(), picture.Height());
    plat::TDeviceContext dc(surface);
    dc.Canvas().Brush.Color = plat::clBtnFace;
    dc.Canvas().FillRect({0, 0, surface.Width(), surface.Height()});
    return surface;
}

}  // namespace

void TPreviewFrm::SetOriginal(PxImage& image) {
    // Both surfaces are rebuilt on every call, at the pictures' current sizes.
    FOriginalSurface = ButtonFaceSurface(*IOriginal);
    FOutputSurface = ButtonFaceSurface(*IOutput);
    // The rectangle is inclusive; an 800×600 photo starts as {0, 0, 799, 599} and is then fitted
    // into the picture's box.
    FittedRect = {0, 0, image.GetWidth() - 1, image.GetHeight() - 1};
    FitRectInBox(uint32_t(IOriginal->Width()), uint32_t(IOriginal->Height()), FittedRect, true);
    FScaled = std::make_unique<PxImage>();
    // When resampling fails, FScaled becomes null: both sides show white only, and Scaled() gives
    // the dialogs nothing to preview.
    if (!image.ResampleTo(RectWidth(FittedRect), RectHeight(FittedRect), 0, FScaled.get()))
        FScaled.reset();
    ShowOn(*IOriginal, FOriginalSurface, FScaled.get());
    ShowOn(*IOutput, FOutputSurface, FScaled.get());
}

void TPreviewFrm::ShowChanged(PxImage& image) {
    // The image is resampled only when its size differs from the fitted rectangle; a copy of
    // Scaled() already matches that size.
    if (image.GetWidth() != RectWidth(FittedRect) || image.GetHeight() != RectHeight(FittedRect))
        image.ResampleTo(RectWidth(FittedRect), RectHeight(FittedRect), 0);
    ShowOn(*IOutput, FOutputSurface, &image);
}

void TPreviewFrm::ShowOn(plat::TImage& picture, plat::TBitmap& surface, const PxImage* image) {
    {
        // The device context closes at the end of this block, before SetPicture, so the surface is
        // complete when it is shown.
        plat::TDeviceContext dc(surface);
        dc.Canvas().Brush.Color = plat::clWhite;
        // The last column and row keep the button face: the white area ends before them.
        dc.Canvas().FillRect({0, 0, surface.Width() - 1, surface.Height() - 1});
        // A null image leaves the white area empty.
        if (image) image->DrawTo(&dc, FittedRect.Left, FittedRect.Top);
    }
    picture.SetPicture(surface);
}

// ---- the dialogs around the frame ----

TTrackBarEx* MakeDialogSlider(plat::TPanel* panel, int min, int max, int frequency) {
    // The panel is the slider's parent; SetBounds makes the slider cover the whole panel.
    auto* slider = new TTrackBarEx(panel);
    slider->SetBounds(0, 0, panel->Width(), panel->Height());
    slider->SetMin(min);
    slider->SetMax(max);
    slider->SetFrequency(frequency);
    slider->BackColor = 0xF7F7F7;
    slider->SetCursor(plat::crHandPoint);
    return slider;
}

// Registering in the constructor makes the frame's class known before a derived dialog loads its
// description.
TPreviewDialog::TPreviewDialog(plat::TControl* owner) : plat::TForm(owner) { TPreviewFrm::Register(); }

plat::TBindings TPreviewDialog::CommonBindings() {
    return plat::TBindings()
        .Field("PreviewFrm", PreviewFrm)
        .Field("IOK", IOK)
        .Field("ICancel", ICancel)
        .Field("RepaintTimer", RepaintTimer)
        .Handler("FormClose", this, &TPreviewDialog::FormClose)
        .Handler("FormKeyDown", this, &TPreviewDialog::FormKeyDown)
        .Handler("IOKClick", this, &TPreviewDialog::IOKClick)
        .Handler("ICancelClick", this, &TPreviewDialog::ICancelClick)
        .Handler("RepaintTimerTimer", this, &TPreviewDialog::RepaintTimerTimer);
}

namespace {

constexpr unsigned kCloseNoPhoto = 1;

}  // namespace

bool TPreviewDialog::StartShowing() {
    if (!Photo) {
        // Closed from the queue: while the window is being shown its modal loop has not begun,
        // and a close now would leave that loop waiting for a window no longer there.
        PostMessage(kCloseNoPhoto);
        return false;
    }
    PreviewFrm->SetOriginal(*Photo);
    // A new showing starts with no slider pending and the timer stopped.
    LastChanged = 0;
    RepaintTimer->SetEnabled(false);
    return true;
}

void TPreviewDialog::SliderChanged(uint8_t slider, plat::TLabel& valueLabel, const std::string& value) {
    // When a change of another slider is pending, it is drawn at once instead of waiting for the
    // restarted timer.
    if (LastChanged != 0 && LastChanged != slider) UpdatePreview();
    valueLabel.SetCaption(value);
    LastChanged = slider;
    // Disabling and then enabling restarts the interval, so the preview comes one interval after
    // the last move.
    RepaintTimer->SetEnabled(false);
    RepaintTimer->SetEnabled(true);
}

void TPreviewDialog::UpdatePreview() {
    if (LastChanged == 0) return;
    // The timer is stopped here, so each pause in slider moves produces one preview.
    RepaintTimer->SetEnabled(false);
    const PxImage* scaled = PreviewFrm->Scaled();
    if (!scaled) return;
    // The filter works on a copy, so every preview starts from the unfiltered scaled pixels rather
    // than stacking filters.
    PxImage changed(*scaled);
    if (!changed.IsValid()) return;  // no memory for the copy: the preview keeps what it shows
    ApplyChanges(changed);
    PreviewFrm->ShowChanged(changed);
}

void TPreviewDialog::MessageReceived(unsigned message) {
    if (message == kCloseNoPhoto) Close();
}

void TPreviewDialog::RepaintTimerTimer(plat::TObject*) { UpdatePreview(); }

void TPreviewDialog::IOKClick(plat::TObject*) { SetModalResult(plat::mrOk); }

void TPreviewDialog::ICancelClick(plat::TObject*) { SetModalResult(plat::mrCancel); }

// The timer is stopped so that no preview runs after the window has closed.
void TPreviewDialog::FormClose(plat::TObject*, plat::TCloseAction&) { RepaintTimer->SetEnabled(false); }

void TPreviewDialog::FormKeyDown(plat::TObject*, plat::WORD& Key, plat::TShiftState) {
    if (Key != plat::VK_ESCAPE) return;
    // The key is zeroed so that Escape is not handled further; Close ends the modal loop without
    // OK.
    Key = 0;
    Close();
}

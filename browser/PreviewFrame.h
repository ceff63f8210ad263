#pragma once
// The light and colour dialogs' preview: the photo twice, as it is and as it would become, each
// scaled into a picture of the frame; and what the two dialogs share around it.
#include <cstdint>
#include <memory>
#include <string>

#include "app/Geometry.h"
#include "platform/Bitmap.h"
#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"
#include "platform/Timer.h"

class PxImage;
class TTrackBarEx;

class TPreviewFrm : public plat::TFrame {
  public:
    explicit TPreviewFrm(plat::TControl* parent);
    ~TPreviewFrm() override;

    // Lets window descriptions place the frame as "TPreviewFrm"; called before such a window loads.
    static void Register();

    plat::TImage* IBackground = nullptr;
    plat::TLabel* LOriginal = nullptr;
    plat::TLabel* LOutput = nullptr;
    plat::TImage* IOriginal = nullptr;
    plat::TImage* IOutput = nullptr;

    TRect FittedRect{};  // where the scaled photo sits inside each picture (inclusive)

    // Shows the image on both sides, scaled down (never up) and centred.
    void SetOriginal(PxImage& image);
    // Shows the image as the changed side, scaled in place to the fitted size.
    void ShowChanged(PxImage& image);
    // The scaled copy SetOriginal shows. The dialogs filter a copy of it for their preview rather
    // than the full photo: their filters work pixel by pixel, so the result is the same within
    // rounding, and a slider move never costs the filtering of a whole photo. Null before
    // SetOriginal or when the copy could not be made.
    const PxImage* Scaled() const { return FScaled.get(); }

  private:
    // Fills the picture white over (0, 0, width - 1, height - 1), draws the image at the fitted
    // rectangle's corner and shows the result.
    void ShowOn(plat::TImage& picture, plat::TBitmap& surface, const PxImage* image);

    std::unique_ptr<PxImage> FScaled;
    plat::TBitmap FOriginalSurface;
    plat::TBitmap FOutputSurface;
};

// A dialog slider: it fills its panel, on the sliders' background colour, with the hand cursor.
TTrackBarEx* MakeDialogSlider(plat::TPanel* panel, int min, int max, int frequency);

// What the light and colour dialogs share: a modal window over the open photo whose sliders
// are previewed a short time after the last move (the timer's interval), and whose accepted
// values the main window applies to the photo. A dialog binds these fields and handlers through
// CommonBindings and says what its filters do in ApplyChanges.
class TPreviewDialog : public plat::TForm {
  public:
    explicit TPreviewDialog(plat::TControl* owner);

    TPreviewFrm* PreviewFrm = nullptr;
    plat::TImage* IOK = nullptr;
    plat::TImage* ICancel = nullptr;
    plat::TTimer* RepaintTimer = nullptr;

    uint8_t LastChanged = 0;   // the slider moved last (the dialog's own numbering from 1), 0 none
    PxImage* Photo = nullptr;  // the main window's open photo, borrowed, set before each showing

    // The dialog's filters with the sliders' positions, on the image given; false when the image
    // library could not apply them.
    virtual bool ApplyChanges(PxImage& image) const = 0;
    // Shows the sliders' effect on the changed side, when a slider has moved.
    void UpdatePreview();

    void FormClose(plat::TObject* Sender, plat::TCloseAction& Action);
    void FormKeyDown(plat::TObject* Sender, plat::WORD& Key, plat::TShiftState Shift);
    void IOKClick(plat::TObject* Sender);
    void ICancelClick(plat::TObject* Sender);
    void RepaintTimerTimer(plat::TObject* Sender);

  protected:
    plat::TBindings CommonBindings();
    // The start of every showing: without a photo the window closes at once (Cancel) and false
    // comes back; otherwise the preview shows the photo and nothing is pending.
    bool StartShowing();
    // The close asked for while the window was being shown, once its modal loop runs.
    void MessageReceived(unsigned message) override;
    // A slider's change: a pending change of another slider is shown first, then the value label
    // shows the position and the timer starts again for this slider.
    void SliderChanged(uint8_t slider, plat::TLabel& valueLabel, const std::string& value);
};

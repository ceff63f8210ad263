/*
 * Implements a colour-adjustment preview dialog with four sliders: saturation and red, green and
 * blue. The constructor binds the form's fields and handlers, then builds a slider in each panel
 * and routes its change to a handler that passes an id and the position as text to SliderChanged.
 * ApplyChanges reads the current positions and applies them to an image; showing the form and
 * clicking a reset picture set positions back to 0.
 */
#include "browser/ColorsWindow.h"

#include "app/Geometry.h"
#include "app/TrackBarEx.h"
#include "image/PxImage.h"

// The global starts out null.
TColorsWnd* ColorsWnd = nullptr;

namespace {

// Ids handed to SliderChanged, one per slider, starting at 1.
enum : uint8_t { kSaturation = 1, kRed = 2, kGreen = 3, kBlue = 4 };

}  // namespace

TColorsWnd::TColorsWnd(plat::TControl* owner) : TPreviewDialog(owner) {
    LoadForm("ColorsWnd", CommonBindings()
                              .Field("LSaturationValue", LSaturationValue)
                              .Field("LRedValue", LRedValue)
                              .Field("LGreenValue", LGreenValue)
                              .Field("LBlueValue", LBlueValue)
                              .Field("PSaturation", PSaturation)
                              .Field("PRed", PRed)
                              .Field("PGreen", PGreen)
                              .Field("PBlue", PBlue)
                              .Field("IResetSaturation", IResetSaturation)
                              .Field("IResetRed", IResetRed)
                              .Field("IResetGreen", IResetGreen)
                              .Field("IResetBlue", IResetBlue)
                              .Handler("FormShow", this, &TColorsWnd::FormShow)
                              .Handler("IResetSaturationClick", this, &TColorsWnd::IResetSaturationClick));
    // The sliders are made only after LoadForm has bound the panel fields they are placed in.
    SaturationBar = MakeDialogSlider(PSaturation, -100, 100, 100);
    RedBar = MakeDialogSlider(PRed, -255, 255, 255);
    GreenBar = MakeDialogSlider(PGreen, -255, 255, 255);
    BlueBar = MakeDialogSlider(PBlue, -255, 255, 255);
    SaturationBar->OnChange = [this](plat::TObject* sender) { TBSaturationChange(sender); };
    RedBar->OnChange = [this](plat::TObject* sender) { TBRedChange(sender); };
    GreenBar->OnChange = [this](plat::TObject* sender) { TBGreenChange(sender); };
    BlueBar->OnChange = [this](plat::TObject* sender) { TBBlueChange(sender); };
}

bool TColorsWnd::ApplyChanges(PxImage& image) const {
    // The channel offsets come first; if they fail, saturation is not applied and false is
    // returned.
    if (!image.OffsetChannels(RedBar->Position(), GreenBar->Position(), BlueBar->Position())) return false;
    AdjustSaturation(image, SaturationBar->Position());
    return true;
}

void TColorsWnd::FormShow(plat::TObject*) {
    // When StartShowing returns false, the slider positions are left as they were.
    if (!StartShowing()) return;
    for (TTrackBarEx* slider : Sliders()) slider->SetPosition(0);
}

void TColorsWnd::TBSaturationChange(plat::TObject*) {
    SliderChanged(kSaturation, *LSaturationValue, std::to_string(SaturationBar->Position()));
}

void TColorsWnd::TBRedChange(plat::TObject*) {
    SliderChanged(kRed, *LRedValue, std::to_string(RedBar->Position()));
}

void TColorsWnd::TBGreenChange(plat::TObject*) {
    SliderChanged(kGreen, *LGreenValue, std::to_string(GreenBar->Position()));
}

void TColorsWnd::TBBlueChange(plat::TObject*) {
    SliderChanged(kBlue, *LBlueValue, std::to_string(BlueBar->Position()));
}

void TColorsWnd::IResetSaturationClick(plat::TObject* Sender) {
    const auto* picture = dynamic_cast<const plat::TControl*>(Sender);
    // A sender that is not a control, or whose Tag is outside the range of Sliders(), is ignored;
    // otherwise the Tag chooses which slider is reset.
    if (!picture || picture->Tag < 0 || picture->Tag >= int(Sliders().size())) return;
    Sliders()[size_t(picture->Tag)]->SetPosition(0);
}

/*
 * Builds the light dialog on the shared preview dialog. Three sliders are made inside their panels
 * and reset to neutral on each showing. Every move is forwarded to SliderChanged with the slider's
 * id and its value text. ApplyChanges passes the raw brightness and contrast positions, and the
 * gamma as a factor, to the image's light adjustment.
 */
#include "browser/LightWindow.h"

#include "app/TrackBarEx.h"
#include "image/PxImage.h"
#include "platform/Locale.h"

TLightWnd* LightWnd = nullptr;

namespace {

// Ids that tell SliderChanged which slider moved.
enum : uint8_t { kBrightness = 1, kContrast = 2, kGamma = 3 };
// Gamma is kept in hundredths, so 100 stands for a factor of 1.00.
constexpr int kNeutralGamma = 100;

}  // namespace

TLightWnd::TLightWnd(plat::TControl* owner) : TPreviewDialog(owner) {
    LoadForm("LightWnd", CommonBindings()
                             .Field("LBrightnessValue", LBrightnessValue)
                             .Field("LContrastValue", LContrastValue)
                             .Field("LGammaValue", LGammaValue)
                             .Field("PBrightness", PBrightness)
                             .Field("PContrast", PContrast)
                             .Field("PGamma", PGamma)
                             .Field("IResetBrightness", IResetBrightness)
                             .Field("IResetContrast", IResetContrast)
                             .Field("IResetGamma", IResetGamma)
                             .Handler("FormShow", this, &TLightWnd::FormShow)
                             .Handler("IResetBrightnessClick", this, &TLightWnd::IResetBrightnessClick)
                             .Handler("IResetContrastClick", this, &TLightWnd::IResetContrastClick)
                             .Handler("IResetGammaClick", this, &TLightWnd::IResetGammaClick));
    BrightnessBar = MakeDialogSlider(PBrightness, -100, 100, 100);
    ContrastBar = MakeDialogSlider(PContrast, -100, 100, 100);
    GammaBar = MakeDialogSlider(PGamma, 1, 500, 100);
    // This position is set while OnChange is still unassigned, so no change handler runs during
    // construction.
    GammaBar->SetPosition(kNeutralGamma);
    BrightnessBar->OnChange = [this](plat::TObject* sender) { TBBrightnessChange(sender); };
    ContrastBar->OnChange = [this](plat::TObject* sender) { TBContrastChange(sender); };
    GammaBar->OnChange = [this](plat::TObject* sender) { TBGammaChange(sender); };
}

// Position 250 gives 2.5; the range starts at 1, so the factor is never zero.
float TLightWnd::Gamma() const { return static_cast<float>(GammaBar->Position()) / 100.0f; }

// Uses the same scaling as Gamma, formatted with two decimals in the user's locale.
std::string TLightWnd::GammaText() const { return plat::FormatNumber(GammaBar->Position() / 100.0, 2); }

bool TLightWnd::ApplyChanges(PxImage& image) const {
    return image.AdjustLight(BrightnessBar->Position(), ContrastBar->Position(), Gamma());
}

void TLightWnd::FormShow(plat::TObject*) {
    // When StartShowing returns false, the sliders keep their positions and labels.
    if (!StartShowing()) return;
    BrightnessBar->SetPosition(0);
    ContrastBar->SetPosition(0);
    GammaBar->SetPosition(kNeutralGamma);
    LGammaValue->SetCaption(GammaText());  // in the user's locale: "1,00" with a decimal comma
}

void TLightWnd::TBBrightnessChange(plat::TObject*) {
    // Brightness and contrast show the plain position, such as "-35".
    SliderChanged(kBrightness, *LBrightnessValue, std::to_string(BrightnessBar->Position()));
}

void TLightWnd::TBContrastChange(plat::TObject*) {
    SliderChanged(kContrast, *LContrastValue, std::to_string(ContrastBar->Position()));
}

void TLightWnd::TBGammaChange(plat::TObject*) {
    SliderChanged(kGamma, *LGammaValue, GammaText());
}

// Resets only move the slider; any label or preview update comes from its change handler.
void TLightWnd::IResetBrightnessClick(plat::TObject*) { BrightnessBar->SetPosition(0); }

void TLightWnd::IResetContrastClick(plat::TObject*) { ContrastBar->SetPosition(0); }

void TLightWnd::IResetGammaClick(plat::TObject*) { GammaBar->SetPosition(kNeutralGamma); }

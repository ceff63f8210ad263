#pragma once
// The light dialog: brightness, contrast and gamma of the open photo, with a preview.
#include "browser/PreviewFrame.h"

class TLightWnd : public TPreviewDialog {
  public:
    explicit TLightWnd(plat::TControl* owner);

    plat::TLabel* LBrightnessValue = nullptr;
    plat::TLabel* LContrastValue = nullptr;
    plat::TLabel* LGammaValue = nullptr;
    plat::TPanel* PBrightness = nullptr;
    plat::TPanel* PContrast = nullptr;
    plat::TPanel* PGamma = nullptr;
    plat::TImage* IResetBrightness = nullptr;
    plat::TImage* IResetContrast = nullptr;
    plat::TImage* IResetGamma = nullptr;

    TTrackBarEx* BrightnessBar = nullptr;  // -100 .. 100, neutral 0
    TTrackBarEx* ContrastBar = nullptr;    // -100 .. 100, neutral 0
    TTrackBarEx* GammaBar = nullptr;       // hundredths, 1 .. 500, neutral 100

    // Brightness and contrast, then gamma (position / 100), in one pass of one composed table.
    bool ApplyChanges(PxImage& image) const override;

    void FormShow(plat::TObject* Sender);
    void TBBrightnessChange(plat::TObject* Sender);
    void TBContrastChange(plat::TObject* Sender);
    void TBGammaChange(plat::TObject* Sender);
    void IResetBrightnessClick(plat::TObject* Sender);
    void IResetContrastClick(plat::TObject* Sender);
    void IResetGammaClick(plat::TObject* Sender);

  private:
    float Gamma() const;
    std::string GammaText() const;
};

extern TLightWnd* LightWnd;

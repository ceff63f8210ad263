#pragma once
// The colour dialog: saturation and red, green and blue shifts of the open photo, with a preview.
#include <array>

#include "browser/PreviewFrame.h"

class TColorsWnd : public TPreviewDialog {
  public:
    explicit TColorsWnd(plat::TControl* owner);

    plat::TLabel* LSaturationValue = nullptr;
    plat::TLabel* LRedValue = nullptr;
    plat::TLabel* LGreenValue = nullptr;
    plat::TLabel* LBlueValue = nullptr;
    plat::TPanel* PSaturation = nullptr;
    plat::TPanel* PRed = nullptr;
    plat::TPanel* PGreen = nullptr;
    plat::TPanel* PBlue = nullptr;
    plat::TImage* IResetSaturation = nullptr;
    plat::TImage* IResetRed = nullptr;
    plat::TImage* IResetGreen = nullptr;
    plat::TImage* IResetBlue = nullptr;

    TTrackBarEx* SaturationBar = nullptr;  // percent, -100 .. 100, neutral 0
    TTrackBarEx* RedBar = nullptr;         // -255 .. 255, neutral 0
    TTrackBarEx* GreenBar = nullptr;
    TTrackBarEx* BlueBar = nullptr;

    // The red, green and blue shifts, then the saturation.
    bool ApplyChanges(PxImage& image) const override;

    void FormShow(plat::TObject* Sender);
    void TBSaturationChange(plat::TObject* Sender);
    void TBRedChange(plat::TObject* Sender);
    void TBGreenChange(plat::TObject* Sender);
    void TBBlueChange(plat::TObject* Sender);
    // Every reset picture: the slider of the sender's tag (0 saturation, 1 red, 2 green, 3 blue)
    // goes back to 0.
    void IResetSaturationClick(plat::TObject* Sender);

  private:
    // The sliders in tag order.
    std::array<TTrackBarEx*, 4> Sliders() const { return {SaturationBar, RedBar, GreenBar, BlueBar}; }
};

extern TColorsWnd* ColorsWnd;

#pragma once
// The gift preview behind the crop chooser's "Przykład": the photo, cut to the gift's
// proportions, placed where the print goes on a picture of the gift.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/BaseForm.h"
#include "app/Geometry.h"
#include "platform/ExtCtrls.h"

class PxImage;

// A gift's picture (640 x 480, under forms/) and the place of the print on it (left, top, right,
// bottom: the photo goes inside (right - left) x (bottom - top) from the left-top corner).
struct TGiftMockup {
    const char* Name;
    TRect Place;
};
// The mock-up of a gift code; nothing for a product without one.
std::optional<TGiftMockup> GiftMockupOf(int code);

// The photo as the preview shows it on the gift's mock-up: the largest centred part of the photo
// with the gift's proportions, scaled (never enlarged, nearest pixel) into the print place and
// centred there, with the position of its top-left corner on the mock-up.
struct TGiftPhoto {
    std::unique_ptr<PxImage> Picture;
    TPoint At;
};
// Nothing for a code without a mock-up or when the pictures cannot be made.
std::optional<TGiftPhoto> PrepareGiftPhoto(PxImage& photo, int code);

class TGiftPreviewWnd : public TBaseForm {
  public:
    explicit TGiftPreviewWnd(plat::TControl* owner);
    ~TGiftPreviewWnd() override;

    plat::TImage* GiftImage = nullptr;
    plat::TImage* PhotoImage = nullptr;

    int32_t PhotoX = 0;  // where the photo's top-left corner goes on the mock-up
    int32_t PhotoY = 0;
    PxImage* Photo = nullptr;  // the prepared photo, borrowed while the window is shown
    std::string MockupName;

    // The photo picture made anew, empty, above the mock-up.
    virtual void ResetPhotoImage();

    void FormShow(plat::TObject* Sender);
    void GiftImageClick(plat::TObject* Sender);
};

extern TGiftPreviewWnd* GiftPreviewWnd;

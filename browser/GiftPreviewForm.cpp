/*
 * Pairs gift codes with mock-up pictures, prepares the photo to be laid over a mock-up, and shows
 * both in a small window. PrepareGiftPhoto cuts the part of the photo that GiftCut gives for the
 * code, scales it into the mock-up's print place, and returns it with the position of its corner
 * on the mock-up. FormShow reads Photo, PhotoX, PhotoY and MockupName, so they must be set before
 * the window is shown. A click on the mock-up closes the window.
 */
#include "browser/GiftPreviewForm.h"

#include <array>

#include "browser/EditField.h"
#include "image/PxImage.h"
#include "platform/DeviceContext.h"

namespace {

// Codes FirstCode to LastCode, both included, share one mock-up, so codes 15 to 22 all show the
// T-shirt.
struct TMockupRow {
    int FirstCode, LastCode;
    TGiftMockup Mockup;
};

// The gifts with a mock-up and the print place on each picture.
constexpr std::array<TMockupRow, 7> kMockups{{
    {14, 14, {"IDB_BIB", {157, 146, 483, 473}}},
    {15, 22, {"IDB_TSHIRT", {194, 113, 447, 366}}},
    {23, 23, {"IDB_TIE", {292, 212, 347, 267}}},
    {24, 25, {"IDB_PILLOW", {142, 54, 518, 428}}},
    {26, 27, {"IDB_APRON", {216, 28, 425, 237}}},
    {32, 32, {"IDB_TEDDYBEAR", {242, 271, 399, 402}}},
    {33, 33, {"IDB_HARE", {241, 291, 399, 422}}},
}};

constexpr int kMockupWidth = 640;
constexpr int kMockupHeight = 480;

}  // namespace

// A linear scan where the first row whose range holds the code wins; a code in no range, such as
// 12, gives nothing.
std::optional<TGiftMockup> GiftMockupOf(int code) {
    for (const TMockupRow& row : kMockups)
        if (code >= row.FirstCode && code <= row.LastCode) return row.Mockup;
    return std::nullopt;
}

std::optional<TGiftPhoto> PrepareGiftPhoto(PxImage& photo, int code) {
    const auto mockup = GiftMockupOf(code);
    const auto cut = GiftCut(code, photo.GetWidth(), photo.GetHeight());
    if (!mockup || !cut) return std::nullopt;
    // The cut goes straight into a new picture: the photo itself is never copied whole.
    auto picture = std::make_unique<PxImage>();
    // The cut's right and bottom are its last column and row, so one is added to give the crop
    // ends one past them.
    if (!photo.CropRect(cut->Left, cut->Top, cut->Right + 1, cut->Bottom + 1, picture.get()))
        return std::nullopt;
    const TRect& place = mockup->Place;
    TRect fitted{0, 0, picture->GetWidth(), picture->GetHeight()};
    FitRectInBox(uint32_t(place.Right - place.Left), uint32_t(place.Bottom - place.Top), fitted, true);
    if (!picture->ResampleTo(fitted.Right - fitted.Left, fitted.Bottom - fitted.Top, 1)) return std::nullopt;
    // The photo's corner on the mock-up is the print place's corner moved by the left and top that
    // fitted holds after FitRectInBox.
    return TGiftPhoto{std::move(picture), {place.Left + fitted.Left, place.Top + fitted.Top}};
}

// ---- the preview window ----

TGiftPreviewWnd* GiftPreviewWnd = nullptr;

TGiftPreviewWnd::TGiftPreviewWnd(plat::TControl* owner) : TBaseForm(owner) {
    LoadForm("GiftPreviewWnd", plat::TBindings()
                                   .Field("GiftImage", GiftImage)
                                   .Field("PhotoImage", PhotoImage)
                                   .Handler("FormShow", this, &TGiftPreviewWnd::FormShow)
                                   .Handler("GiftImageClick", this, &TGiftPreviewWnd::GiftImageClick));
    // The client area matches the 640 x 480 mock-up pictures, so PhotoX and PhotoY map straight
    // onto the picture.
    SetClientSize(kMockupWidth, kMockupHeight);
}

TGiftPreviewWnd::~TGiftPreviewWnd() = default;

void TGiftPreviewWnd::ResetPhotoImage() {
    PhotoImage->SetPicture(plat::TBitmap());
    PhotoImage->BringToFront();
    PhotoImage->SetVisible(true);
}

void TGiftPreviewWnd::FormShow(plat::TObject*) {
    ResetPhotoImage();
    if (Photo) {
        PhotoImage->SetBounds(PhotoX, PhotoY, Photo->GetWidth(), Photo->GetHeight());
        plat::TBitmap picture(Photo->GetWidth(), Photo->GetHeight());
        {
            // The device context lives in its own block, so it is closed before the bitmap is
            // handed to PhotoImage.
            plat::TDeviceContext dc(picture);
            Photo->DrawTo(&dc, 0, 0);
        }
        PhotoImage->SetPicture(picture);
    }
    // PhotoImage was brought to the front in ResetPhotoImage, so the mock-up loaded last stays
    // behind the photo.
    GiftImage->LoadPicture(MockupName);
}

void TGiftPreviewWnd::GiftImageClick(plat::TObject*) { Close(); }

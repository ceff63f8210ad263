/*
 * Prices a frame, formats amounts and paints a photo's preview as it will be printed, all into a
 * 24-bit box. In fill-in modes the photo is scaled to the box and lightened outside the print
 * area; in fit-in mode a white print area is fitted to the box and the photo is resampled inside
 * it. The order frame keeps the thumb's PhotoInfo in step with its lists. Each change goes through
 * Refresh: the controls are read, the price list's rules applied, the controls written back under
 * the Updating flag and the preview repainted. LoadPhoto binds the thumb; the option methods
 * return early while no PhotoInfo is bound.
 */
#include "order/ImageFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "app/Geometry.h"
#include "app/PictureBitmap.h"
#include "browser/ImageView.h"
#include "image/PxThumbnail.h"
#include "order/Pricelist.h"
#include "platform/Locale.h"
#include "platform/Screen.h"

namespace {

constexpr RGBQUAD kBackground{0xEE, 0xEE, 0xEE, 0};
constexpr RGBQUAD kPrintArea{0xFF, 0xFF, 0xFF, 0};

// Rows of the pictures here count from the top; the image library's from the bottom.
void FillRect(PxImage& image, const TRect& rect, RGBQUAD colour) {
    // The rectangle is inclusive at both ends and clamped to the image, so a rectangle that is
    // empty or wholly outside runs no loop and draws nothing.
    const int32_t left = std::max(rect.Left, 0), right = std::min(rect.Right, image.GetWidth() - 1);
    const int32_t top = std::max(rect.Top, 0), bottom = std::min(rect.Bottom, image.GetHeight() - 1);
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) image.SetPixelColor(x, image.GetHeight() - 1 - y, colour);
}

// Draws the picture at its own size with its top-left corner at (x, y), clipped to the target.
void DrawAt(const PxImage& picture, PxImage& target, int32_t x, int32_t y) {
    const int32_t w = picture.GetWidth(), h = picture.GetHeight();
    // Rows and columns that fall before the target start at -y and -x: with y = -3 drawing begins
    // at the picture's row 3, placed on the target's row 0.
    for (int32_t row = std::max(0, -y); row < h && y + row < target.GetHeight(); ++row)
        for (int32_t column = std::max(0, -x); column < w && x + column < target.GetWidth(); ++column)
            target.SetPixelColor(x + column, target.GetHeight() - 1 - (y + row),
                                 picture.GetPixelColor(column, h - 1 - row, false));
}

// Selects the rows top..bottom and columns left..right (top-down, inclusive), clamped; nothing when empty.
void SelectRect(PxImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The rectangle is clamped first. The top-down rows are then flipped: in a 100-row image, rows
    // 0..9 become library rows 90..99.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.GetWidth() - 1);
    bottom = std::min(bottom, image.GetHeight() - 1);
    if (left > right || top > bottom) return;
    const int32_t h = image.GetHeight();
    image.AddSelectionRect(left, h - 1 - bottom, right, h - 1 - top, 255);
}

// Lightens everything of the picture outside the area, and a band of the given width inside it.
void LightenOutside(PxImage& picture, const TRect& area, int32_t band) {
    // The inner rectangle is the area shrunk by band on every side.
    const int32_t w = picture.GetWidth(), h = picture.GetHeight();
    const int32_t left = area.Left + band, right = area.Right - band;
    const int32_t top = area.Top + band, bottom = area.Bottom - band;
    // Old selections are cleared before the four bands are added and again afterwards, so no
    // selection stays on the picture.
    picture.DeleteSelection();
    picture.CreateSelection();
    // The bands above and below span the full width, so the side bands only need rows top..bottom,
    // and no pixel is selected twice.
    SelectRect(picture, 0, 0, w - 1, top - 1);          // above
    SelectRect(picture, 0, bottom + 1, w - 1, h - 1);   // below
    SelectRect(picture, 0, top, left - 1, bottom);      // left of it
    SelectRect(picture, right + 1, top, w - 1, bottom); // right of it
    picture.AdjustBrightnessContrast(80, 0);
    picture.DeleteSelection();
}

// The copy resampled to the size, in true colour.
std::unique_ptr<PxImage> Resampled(const PxImage& copy, int32_t width, int32_t height) {
    auto picture = std::make_unique<PxImage>();
    PxImage source(copy);
    if (!source.IsValid() || !EnsureTrueColor(&source)) return nullptr;
    // Sizes below 1 are raised to 1, so a collapsed rectangle still asks for a one-pixel picture.
    // Null on any failure.
    if (!source.ResampleTo(std::max(width, 1), std::max(height, 1), 0, picture.get())) return nullptr;
    return picture;
}

}  // namespace

TMoney GetFramePrice(const PhotoInfo* info) {
    if (!info) return 0;
    // The list price is scaled to ten-thousandths and rounded by nearbyint, which rounds ties to
    // even in the default rounding mode. A price of 2.49 gives 24900; with 3 copies that is 74700,
    // which FormatMoney shows as 7.47.
    const TMoney unit = TMoney(std::nearbyint(PriceList().GetPrice(info->ProductCode) * 10000));
    return unit * TMoney(info->Copies);
}

std::string FormatMoney(TMoney amount) {
    // The magnitude is rounded half up to hundredths and the sign is put back afterwards, so
    // rounding is symmetric: 50 gives (50 + 50) / 100 = 1, shown as 0.01; -50 gives -0.01.
    const TMoney cents = (std::llabs(amount) + 50) / 100;
    return plat::FormatNumber(double(amount < 0 ? -cents : cents) / 100.0, 2);
}

std::unique_ptr<PxImage> LoadPreviewPhoto(const std::string& path) {
    PxThumbnailPicture made = MakeThumbnail(path, PreviewPhotoWidth, PreviewPhotoHeight);
    return std::move(made.Picture);
}

std::unique_ptr<PxImage> PaintOrderPreview(const PxImage& photo, const PhotoInfo& info, int32_t width, int32_t height) {
    // Sizes below 1 still make a valid 1x1 box.
    auto box = std::make_unique<PxImage>(uint32_t(std::max(width, 1)), uint32_t(std::max(height, 1)), 24u, 0u);
    if (!box->IsValid() || !photo.IsValid()) return nullptr;
    auto [a, b] = GetProductSizeMM(info.ProductCode);
    // Both sizes are at least 1 millimetre, so the area is never empty and a is never a zero
    // divisor in the band below.
    a = std::max(a, 1);
    b = std::max(b, 1);
    // The area is in hundredths of a millimetre, so the 1000 taken off in frame mode is 10 mm:
    // 150x100 mm gives 15000x10000, then 14000x9000.
    TRect area{0, 0, a * 100, b * 100};
    if (info.CropMode == TCropMode::FillInFrame) {
        area.Right = std::max(area.Right - 1000, 1);
        area.Bottom = std::max(area.Bottom - 1000, 1);
    }
    // For a photo taller than wide, the area and its millimetres are swapped together; a square or
    // wider photo keeps the product's order.
    if (photo.GetWidth() < photo.GetHeight()) {
        std::swap(area.Right, area.Bottom);
        std::swap(a, b);
    }
    // Only the proportions of this rectangle matter, since it is fitted to a box before use.
    TRect picture{0, 0, photo.GetWidth() * 10, photo.GetHeight() * 10};
    FillRect(*box, {0, 0, width - 1, height - 1}, kBackground);

    PxImage copy(photo);
    // Grey conversion is applied to the copy; the frame's photo is a const reference.
    if (!copy.IsValid() || (info.ColorMode == TColorMode::Gray && !copy.ConvertToGray())) return nullptr;
    if (info.CropMode == TCropMode::FitIn) {
        FitRectInBox(uint32_t(width), uint32_t(height), area, true);
        FillRect(*box, area, kPrintArea);
        // The area's exclusive sizes on purpose: the picture fits one pixel inside the area.
        FitRectInBox(uint32_t(area.ExclusiveWidth()), uint32_t(area.ExclusiveHeight()), picture, true);
        const std::unique_ptr<PxImage> drawn = Resampled(copy, RectWidth(picture), RectHeight(picture));
        if (!drawn) return nullptr;
        // The picture rectangle is relative to the area, so the area's corner is added.
        DrawAt(*drawn, *box, area.Left + picture.Left, area.Top + picture.Top);
        return box;
    }
    // Here the picture is fitted to the box first, and the print area is then fitted inside the
    // picture's size, so the area is in the resampled picture's coordinates, which LightenOutside
    // expects.
    FitRectInBox(uint32_t(width), uint32_t(height), picture, true);
    FitRectInBox(uint32_t(RectWidth(picture)), uint32_t(RectHeight(picture)), area, true);
    const std::unique_ptr<PxImage> drawn = Resampled(copy, RectWidth(picture), RectHeight(picture));
    if (!drawn) return nullptr;
    // The band is (width * 4 + 4) / a pixels: a picture 113 pixels wide with a = 150 gives (452 +
    // 4) / 150 = 3.
    const int32_t band = info.CropMode == TCropMode::FillInFrame ? (picture.ExclusiveWidth() * 4 + 4) / a : 0;
    LightenOutside(*drawn, area, band);
    DrawAt(*drawn, *box, picture.Left, picture.Top);
    return box;
}

// ---- the order frame ----

namespace {

constexpr plat::TColor kNameColour = 0xF7F7F7;

// The item when it lies in 0 .. count - 1.
std::optional<int> ItemIn(const plat::TComboBox& list, int count) {
    // ItemIndex is -1 when nothing is chosen; nullopt then lets the caller keep the stored value.
    const int item = list.ItemIndex();
    if (item < 0 || item >= count) return std::nullopt;
    return item;
}

// The list's items are an option's values in order; last is the option's highest value.
template <class Option>
std::optional<Option> OptionIn(const plat::TComboBox& list, Option last) {
    // A list of last + 1 items maps item i to option value i.
    const std::optional<int> item = ItemIn(list, int(last) + 1);
    return item ? std::optional<Option>(Option(*item)) : std::nullopt;
}

// A value past last (a damaged record) leaves the list as it is.
template <class Option>
void ShowOption(plat::TComboBox& list, Option value, Option last) {
    if (value <= last) list.SetItemIndex(int(value));
}

}  // namespace

std::string GiftLabel(ProductCode code) {
    const auto [first, second] = GetProductSizeMM(code);
    return std::string(GetGiftName(code)) + "\r\nodbitka " + std::to_string(unsigned(first)) + "x" +
           std::to_string(unsigned(second)) + "mm";
}

TImageFrm::TImageFrm(plat::TControl* parent) : plat::TFrame(parent) {
    LoadForm("ImageFrm", plat::TBindings()
                             .Field("Image1", Image1)
                             .Field("IPhoto", IPhoto)
                             .Field("LFormat", LFormat)
                             .Field("LPaper", LPaper)
                             .Field("LColor", LColor)
                             .Field("LCadring", LCadring)
                             .Field("LName", LName)
                             .Field("LPhotoGift", LPhotoGift)
                             .Field("CBFormat", CBFormat)
                             .Field("CBPaper", CBPaper)
                             .Field("CBColor", CBColor)
                             .Field("CBCadring", CBCadring)
                             .Field("ECount", ECount)
                             .Field("UDCount", UDCount)
                             .Field("EPrice", EPrice)
                             .Handler("CBFormatChange", this, &TImageFrm::CBFormatChange)
                             .Handler("CBPaperChange", this, &TImageFrm::CBPaperChange)
                             .Handler("CBColorChange", this, &TImageFrm::CBColorChange)
                             .Handler("CBCadringChange", this, &TImageFrm::CBCadringChange)
                             .Handler("ECountChange", this, &TImageFrm::ECountChange)
                             .Handler("UDCountChangingEx", this, &TImageFrm::UDCountChangingEx));
    // The name label stays blank until a photo loads.
    LName->SetCaption("");
    LName->SetColor(kNameColour);
}

// The options live in the thumb's UserData; null while no thumb is bound.
PhotoInfo* TImageFrm::GetPhotoInfo() const { return Thumb ? Thumb->UserData.get() : nullptr; }

bool TImageFrm::IsGift() const {
    const PhotoInfo* info = GetPhotoInfo();
    return info && IsGiftCode(info->ProductCode);
}

TMoney TImageFrm::GetPrice() const { return GetFramePrice(GetPhotoInfo()); }

bool TImageFrm::LoadPhoto(TThumb* thumb) {
    // A null thumb passes a null photo, so the call returns false.
    return LoadPhoto(thumb, thumb ? LoadPreviewPhoto(thumb->GetFullPath()) : nullptr);
}

bool TImageFrm::LoadPhoto(TThumb* thumb, std::unique_ptr<PxImage> photo) {
    // Thumb is set first so that ApplyRules and ShowKind see the new PhotoInfo. Rules are applied
    // before WriteControls so the lists show the corrected paper. With a null photo the frame
    // stays bound, but its controls, name and preview are left as they were.
    Thumb = thumb;
    ApplyRules();
    ShowKind();
    Photo = thumb ? std::move(photo) : nullptr;
    if (!Photo) return false;
    WriteControls();
    LName->SetCaption(thumb->FileName);
    PaintPreview();
    return true;
}

// A gift shows its name and area instead of the format and paper lists, and keeps crop mode 0.
void TImageFrm::ShowKind() {
    const bool gift = IsGift();
    // GiftLabel is reached only when IsGift found a PhotoInfo, so the pointer is not null here.
    if (gift) LPhotoGift->SetCaption(GiftLabel(GetPhotoInfo()->ProductCode));
    LPhotoGift->SetVisible(gift);
    for (plat::TControl* control : {static_cast<plat::TControl*>(LFormat), static_cast<plat::TControl*>(LPaper),
                                    static_cast<plat::TControl*>(CBFormat), static_cast<plat::TControl*>(CBPaper)})
        control->SetVisible(!gift);
    CBCadring->SetEnabled(!gift);
}

void TImageFrm::ApplyRules() {
    PhotoInfo* info = GetPhotoInfo();
    if (!info) return;
    // Paper falls back to the other kind when the price list disallows the chosen one for the
    // product.
    if (info->Paper == TPaper::Matt && !PriceList().IsMattAllowed(info->ProductCode))
        info->Paper = TPaper::Glossy;
    else if (info->Paper == TPaper::Glossy && !PriceList().IsGlossyAllowed(info->ProductCode))
        info->Paper = TPaper::Matt;
    // Gifts are always forced to fill-in.
    if (IsGiftCode(info->ProductCode)) info->CropMode = TCropMode::FillIn;
}

void TImageFrm::ReadControls() {
    PhotoInfo* info = GetPhotoInfo();
    if (!info) return;
    if (!IsGiftCode(info->ProductCode)) {
        // The six format items map to product codes 1..6; item 2 gives code 3. A gift's code is
        // left alone, since its lists are hidden.
        if (const auto format = ItemIn(*CBFormat, 6)) info->ProductCode = ProductCode(*format + 1);
        if (const auto paper = OptionIn(*CBPaper, TPaper::Glossy)) info->Paper = *paper;
    }
    if (const auto colour = OptionIn(*CBColor, TColorMode::Gray)) info->ColorMode = *colour;
    if (const auto crop = OptionIn(*CBCadring, TCropMode::FillInFrame)) info->CropMode = *crop;
    // Copies come from the up-down's position, not from the edit's text.
    info->Copies = UDCount->Position();
}

void TImageFrm::WriteControls() {
    const PhotoInfo* info = GetPhotoInfo();
    if (!info) return;
    // Setting item indexes and the position fires the change handlers; Updating makes them return
    // instead of calling Refresh inside Refresh.
    Updating = true;
    if (!IsGiftCode(info->ProductCode)) {
        // Only codes 1..6 have a list item; any other code leaves the list as it is.
        if (info->ProductCode >= 1 && info->ProductCode <= 6) CBFormat->SetItemIndex(info->ProductCode - 1);
        ShowOption(*CBPaper, info->Paper, TPaper::Glossy);
    }
    ShowOption(*CBCadring, info->CropMode, TCropMode::FillInFrame);
    ShowOption(*CBColor, info->ColorMode, TColorMode::Gray);
    UDCount->SetPosition(info->Copies);
    ShowPrice();
    Updating = false;
}

void TImageFrm::PaintPreview() {
    const PhotoInfo* info = GetPhotoInfo();
    if (!info || !Photo) return;
    const std::unique_ptr<PxImage> preview = PaintOrderPreview(*Photo, *info, IPhoto->Width(), IPhoto->Height());
    // An empty bitmap replaces the old preview when none could be made.
    IPhoto->SetPicture(preview ? ToBitmap(*preview) : plat::TBitmap());
}

void TImageFrm::ShowPrice() {
    EPrice->SetText(FormatMoney(GetPrice()));
    // OnChange follows every price display, so a listener sees each new price.
    if (OnChange) OnChange(this);
}

void TImageFrm::Refresh() {
    // The hourglass shows for the whole refresh and is restored when it goes out of scope.
    const plat::HourGlassCursor hourGlass;
    ReadControls();
    // Rules run after reading, since the newly chosen format can disallow the chosen paper;
    // WriteControls then shows the corrected value.
    ApplyRules();
    WriteControls();
    PaintPreview();
    ShowPrice();
}

void TImageFrm::CBFormatChange(plat::TObject*) {
    if (!Updating) Refresh();
}

void TImageFrm::CBPaperChange(plat::TObject*) {
    if (!Updating) Refresh();
}

void TImageFrm::CBColorChange(plat::TObject*) {
    if (!Updating) Refresh();
}

void TImageFrm::CBCadringChange(plat::TObject*) {
    if (!Updating) Refresh();
}

// The copies edit follows the up-down; while the controls are being written it is only showing
// the stored count, which must not start a second refresh inside the first.
void TImageFrm::ECountChange(plat::TObject*) {
    if (!Updating) Refresh();
}

// While controls are being written, the stored count is passing through, so it is let through
// untouched.
void TImageFrm::UDCountChangingEx(plat::TObject*, bool& AllowChange, int NewValue, plat::TUDBtnType) {
    if (Updating) return;
    // Negative counts are refused. An accepted count is stored and the price shown without a full
    // Refresh, as the preview does not depend on copies.
    AllowChange = NewValue >= 0;
    if (!AllowChange) return;
    if (PhotoInfo* info = GetPhotoInfo()) info->Copies = NewValue;
    ShowPrice();
}

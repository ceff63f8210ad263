#pragma once
// The order frame's arithmetic and picture, shared by TImageFrm and its tests: the frame's price as a
// fixed-point amount, amounts as the user reads them, the reduced copy of the photo a frame keeps and
// the preview of the photo as it will be printed.
#include <cstdint>
#include <memory>
#include <string>

#include "app/PhotoInfo.h"
#include "image/PxImage.h"
#include "platform/ComCtrls.h"
#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"

class TThumb;

// Money in the order: a signed count of ten-thousandths.
using TMoney = int64_t;

// The list price of the code rounded to four decimals (ties to even), times the copies; 0 without a record.
TMoney GetFramePrice(const PhotoInfo* info);
// The amount with two decimals and thousands separators in the user's locale; the two decimals are
// rounded half away from zero (0.0050 shows 0.01, -0.0050 shows -0.01).
std::string FormatMoney(TMoney amount);

// The preview box of a frame.
inline constexpr int32_t PreviewWidth = 113;
inline constexpr int32_t PreviewHeight = 151;

// The box the copy of the photo a frame keeps is fitted into: four times the preview box.
inline constexpr uint32_t PreviewPhotoWidth = 4 * PreviewWidth;
inline constexpr uint32_t PreviewPhotoHeight = 4 * PreviewHeight;

// The copy of the photo a frame keeps: made the way thumbnails are (DCT-scaled decoding where the
// file allows), fitted into the PreviewPhoto box, in the photo's proportions. Null when the file
// cannot be read as a photo. A frame never holds the whole decoded photo: a hundred 24-megapixel
// photos would not fit in memory. Any thread may make one.
std::unique_ptr<PxImage> LoadPreviewPhoto(const std::string& path);

// The preview of the photo as it will be printed, width x height at 24 bits, on the 0xEEEEEE
// background. Fit-in (crop mode 1) shows the whole photo inside the white print area; fill-in (0 and
// 2) shows the photo filling the box with the parts outside the print area lightened (in mode 2 also a
// band along the inside of the area, where the frame will be). Grey colour mode shows it grey; the
// photo itself is not changed. Null when no picture could be made.
std::unique_ptr<PxImage> PaintOrderPreview(const PxImage& photo, const PhotoInfo& info, int32_t width, int32_t height);

// The frame the send window shows once per ticked photo: the preview of the photo as it will be
// printed, its file name, its order options and its price. It edits the thumb's PhotoInfo, so the
// options stay with the photo; a gift keeps its product and shows its name and print area instead
// of the format and paper lists. Every price display is reported through OnChange.
class TImageFrm : public plat::TFrame {
  public:
    explicit TImageFrm(plat::TControl* parent);

    plat::TImage* Image1 = nullptr;
    plat::TImage* IPhoto = nullptr;
    plat::TLabel* LFormat = nullptr;
    plat::TLabel* LPaper = nullptr;
    plat::TLabel* LColor = nullptr;
    plat::TLabel* LCadring = nullptr;
    plat::TLabel* LName = nullptr;
    plat::TLabel* LPhotoGift = nullptr;
    plat::TComboBox* CBFormat = nullptr;
    plat::TComboBox* CBPaper = nullptr;
    plat::TComboBox* CBColor = nullptr;
    plat::TComboBox* CBCadring = nullptr;
    plat::TEdit* ECount = nullptr;
    plat::TUpDown* UDCount = nullptr;
    plat::TEdit* EPrice = nullptr;

    TThumb* Thumb = nullptr;
    // The reduced copy of the photo (LoadPreviewPhoto), never the whole decoded photo.
    std::unique_ptr<PxImage> Photo;
    bool Updating = false;
    plat::TNotifyEvent OnChange;

    // Binds the frame to the thumb and loads the photo; false when it cannot be loaded.
    bool LoadPhoto(TThumb* thumb);
    // The same with the copy of the photo already made (LoadPreviewPhoto, perhaps on another
    // thread); null: the photo could not be loaded.
    bool LoadPhoto(TThumb* thumb, std::unique_ptr<PxImage> photo);
    PhotoInfo* GetPhotoInfo() const;
    bool IsGift() const;
    TMoney GetPrice() const;
    void ReadControls();
    void WriteControls();
    // The price list's paper rules, and a gift's crop mode 0.
    void ApplyRules();
    void PaintPreview();
    void ShowPrice();
    // After the lists or the copies changed: options read, rules applied, everything shown again.
    void Refresh();

    void CBFormatChange(plat::TObject* Sender);
    void CBPaperChange(plat::TObject* Sender);
    void CBColorChange(plat::TObject* Sender);
    void CBCadringChange(plat::TObject* Sender);
    void ECountChange(plat::TObject* Sender);
    void UDCountChangingEx(plat::TObject* Sender, bool& AllowChange, int NewValue, plat::TUDBtnType Direction);

  private:
    void ShowKind();
};

// "Kubek\r\nodbitka 140x80mm": a gift's name and print area as its frame shows them.
std::string GiftLabel(ProductCode code);

#pragma once
// The crop-target chooser's lists: the six print formats offered and the photo gifts, each list
// position with its product code.
#include <array>
#include <optional>

#include "app/BaseForm.h"
#include "app/PhotoInfo.h"
#include "platform/ExtCtrls.h"
#include "platform/StdCtrls.h"

// The product codes of the radio buttons, in their order (10x15 to 30x45).
inline constexpr std::array<ProductCode, 6> kPrintCodes{1, 2, 3, 4, 5, 6};

// The product codes of the gift list's items, in their order (the items' texts are in the form's
// description); the codes 12, 13 and 34 are offered nowhere.
inline constexpr std::array<ProductCode, 27> kGiftCodes{
    7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36};

// The gift code at a list position; a position outside the list (no item) is returned as it is.
int GiftCodeAt(int index);
// The list position of a gift code; nothing for a code the list does not offer.
std::optional<int> GiftIndexOf(int code);
// The radio button position of a print code 1 to 6; nothing for any other code.
std::optional<int> PrintIndexOf(int code);
// The gifts that have a mock-up picture for "Przykład": 14 to 27, 32 and 33.
bool HasExampleCode(int code);

class PxImage;

// The crop tool's chooser: a small stay-on-top window beside the main window offering the print
// formats (mode 0) or the photo gifts (mode 1). It tells the main window through its three events
// when the choice changes, when it closes with OK and when it closes otherwise.
class TFormatsWnd : public TBaseForm {
  public:
    explicit TFormatsWnd(plat::TControl* owner);

    plat::TPanel* StandardFormatsPanel = nullptr;
    plat::TRadioButton* RB1015 = nullptr;
    plat::TRadioButton* RB1318 = nullptr;
    plat::TRadioButton* RB1521 = nullptr;
    plat::TRadioButton* RB2030 = nullptr;
    plat::TRadioButton* RB3040 = nullptr;
    plat::TRadioButton* RB3045 = nullptr;
    plat::TPanel* GiftFormatsPanel = nullptr;
    plat::TComboBox* CBGiftTypes = nullptr;
    plat::TButton* BExample = nullptr;
    plat::TPanel* ButtonPanel = nullptr;
    plat::TCheckBox* CBCrop = nullptr;
    plat::TButton* BOK = nullptr;
    plat::TButton* BCancel = nullptr;

    plat::TNotifyEvent OnFormatChange;
    plat::TNotifyEvent OnAccept;
    plat::TNotifyEvent OnCancel;
    bool Accepted = false;
    bool Cancelled = false;
    PxImage* Photo = nullptr;  // the main window's open photo, borrowed; it keeps this up to date
    uint8_t Mode = 0;

    // The product code chosen: 1 to 6 for the print formats, a gift code, 0 with no radio button
    // checked, -1 with no gift item selected.
    virtual int GetSelectedCode() const;
    virtual void SelectCode(int code);
    virtual void UpdateExampleButton();
    virtual bool IsCropChecked() const;
    virtual bool HasExample() const;
    virtual void SetMode(uint8_t mode);

    void FormShow(plat::TObject* Sender);
    void FormClose(plat::TObject* Sender, plat::TCloseAction& Action);
    void RB0913Click(plat::TObject* Sender);
    void CBGiftTypesSelect(plat::TObject* Sender);
    void BExampleClick(plat::TObject* Sender);
    void BOKClick(plat::TObject* Sender);
    void BCancelClick(plat::TObject* Sender);

  private:
    std::array<plat::TRadioButton*, 6> RadioButtons() const;
    void SelectionChanged();
};

extern TFormatsWnd* FormatsWnd;

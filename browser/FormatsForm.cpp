/*
 * Print-size and gift chooser. Six radio buttons stand for the print codes in kPrintCodes order
 * and a combo box for the gifts in kGiftCodes order; Mode shows one panel or the other and resizes
 * the window to fit. The OK and Cancel buttons set flags before closing, and FormClose reports
 * through OnAccept or OnCancel. The example button builds a gift preview from the open photo and
 * shows it modally.
 */
#include "browser/FormatsForm.h"

#include "browser/GiftPreviewForm.h"
#include "image/PxImage.h"

namespace {

// Linear search that returns the first position holding the code.
template <size_t N>
std::optional<int> IndexOf(const std::array<ProductCode, N>& codes, int code) {
    for (size_t i = 0; i < N; ++i)
        if (codes[i] == code) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace

int GiftCodeAt(int index) {
    // An out-of-range index comes back unchanged, so -1 from an empty combo selection stays -1,
    // which ProductArea rejects.
    if (index < 0 || index >= static_cast<int>(kGiftCodes.size())) return index;
    return kGiftCodes[static_cast<size_t>(index)];
}

std::optional<int> GiftIndexOf(int code) { return IndexOf(kGiftCodes, code); }

std::optional<int> PrintIndexOf(int code) { return IndexOf(kPrintCodes, code); }

bool HasExampleCode(int code) { return GiftMockupOf(code).has_value(); }

// ---- the chooser window ----

TFormatsWnd* FormatsWnd = nullptr;

TFormatsWnd::TFormatsWnd(plat::TControl* owner) : TBaseForm(owner) {
    // SetMode runs only after the panels are bound here, and the chooser starts on prints.
    LoadForm("FormatsWnd", plat::TBindings()
                               .Field("StandardFormatsPanel", StandardFormatsPanel)
                               .Field("RB1015", RB1015)
                               .Field("RB1318", RB1318)
                               .Field("RB1521", RB1521)
                               .Field("RB2030", RB2030)
                               .Field("RB3040", RB3040)
                               .Field("RB3045", RB3045)
                               .Field("GiftFormatsPanel", GiftFormatsPanel)
                               .Field("CBGiftTypes", CBGiftTypes)
                               .Field("BExample", BExample)
                               .Field("ButtonPanel", ButtonPanel)
                               .Field("CBCrop", CBCrop)
                               .Field("BOK", BOK)
                               .Field("BCancel", BCancel)
                               .Handler("FormShow", this, &TFormatsWnd::FormShow)
                               .Handler("FormClose", this, &TFormatsWnd::FormClose)
                               .Handler("RB0913Click", this, &TFormatsWnd::RB0913Click)
                               .Handler("CBGiftTypesSelect", this, &TFormatsWnd::CBGiftTypesSelect)
                               .Handler("BExampleClick", this, &TFormatsWnd::BExampleClick)
                               .Handler("BOKClick", this, &TFormatsWnd::BOKClick)
                               .Handler("BCancelClick", this, &TFormatsWnd::BCancelClick));
    SetCancelButton(BCancel);  // Esc is Anuluj, as a dialog's cancel button answers it
    SetMode(0);
}

std::array<plat::TRadioButton*, 6> TFormatsWnd::RadioButtons() const {
    // The order must match kPrintCodes, since GetSelectedCode takes the code at the checked
    // button's position.
    return {RB1015, RB1318, RB1521, RB2030, RB3040, RB3045};
}

int TFormatsWnd::GetSelectedCode() const {
    if (Mode == 1) return GiftCodeAt(CBGiftTypes->ItemIndex());
    const auto buttons = RadioButtons();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->Checked()) return kPrintCodes[i];
    // Print mode with no button checked answers 0.
    return 0;
}

void TFormatsWnd::SelectCode(int code) {
    // The print list is searched first; a code in neither list leaves the controls as they are.
    if (const auto print = PrintIndexOf(code))
        RadioButtons()[size_t(*print)]->SetChecked(true);
    else if (const auto gift = GiftIndexOf(code))
        CBGiftTypes->SetItemIndex(*gift);
}

bool TFormatsWnd::HasExample() const { return HasExampleCode(GetSelectedCode()); }

void TFormatsWnd::UpdateExampleButton() { BExample->SetEnabled(HasExample()); }

bool TFormatsWnd::IsCropChecked() const { return CBCrop->Checked(); }

void TFormatsWnd::SetMode(uint8_t mode) {
    Mode = mode;
    StandardFormatsPanel->SetVisible(mode == 0);
    GiftFormatsPanel->SetVisible(mode == 1);
    // The button panel goes right under the visible panel and the client height ends at its
    // bottom; a mode other than 0 or 1 hides both panels.
    ButtonPanel->SetTop(mode == 0 ? StandardFormatsPanel->Height() : GiftFormatsPanel->Height());
    SetClientSize(ClientWidth(), ButtonPanel->Top() + ButtonPanel->Height());
}

void TFormatsWnd::FormShow(plat::TObject*) {
    // Reset on every show, so an earlier OK cannot carry over into this session's close.
    Accepted = false;
    Cancelled = false;
    UpdateExampleButton();
}

void TFormatsWnd::RB0913Click(plat::TObject*) { SelectionChanged(); }

void TFormatsWnd::CBGiftTypesSelect(plat::TObject*) { SelectionChanged(); }

void TFormatsWnd::SelectionChanged() {
    UpdateExampleButton();
    // Radio clicks and gift selection both end here; OnFormatChange is optional.
    if (OnFormatChange) OnFormatChange(this);
}

// The photo is the one open now: the main window keeps Photo up to date, and a photo closed
// meanwhile leaves it null.
void TFormatsWnd::BExampleClick(plat::TObject*) {
    if (!HasExample() || !Photo) return;
    auto prepared = PrepareGiftPhoto(*Photo, GetSelectedCode());
    if (!prepared) return;
    // The preview gets a raw pointer to a picture owned by prepared, which lives only until the
    // end of this method, so the pointer is cleared right after the modal run. HasExample was
    // checked above, so GiftMockupOf has a value.
    GiftPreviewWnd->Photo = prepared->Picture.get();
    GiftPreviewWnd->PhotoX = prepared->At.x;
    GiftPreviewWnd->PhotoY = prepared->At.y;
    GiftPreviewWnd->MockupName = GiftMockupOf(GetSelectedCode())->Name;
    GiftPreviewWnd->ShowModal();
    GiftPreviewWnd->Photo = nullptr;
}

void TFormatsWnd::BOKClick(plat::TObject*) {
    Accepted = true;
    Close();
}

void TFormatsWnd::BCancelClick(plat::TObject*) {
    Cancelled = true;
    Close();
}

void TFormatsWnd::FormClose(plat::TObject*, plat::TCloseAction&) {
    // Only Accepted is read: a close by Cancel, Esc or the title bar fires OnCancel alike.
    const plat::TNotifyEvent& event = Accepted ? OnAccept : OnCancel;
    if (event) event(this);
}

/*
 * Runs the main browsing window: a TImageView grid placed in DirPanel shows the thumbs of one
 * folder, and the photo of the selected thumb is opened into Edits. A folder comes in through
 * OpenFolder, which loads the grid and reports progress through ThumbLoadProgress. When photos
 * were found, ShowNewFolder then refreshes the list, labels and count. Every selection passes
 * MayLeavePhoto first, which asks about unsaved edits. FAskedForStep stops a second question
 * during a previous/next step, and ListUpdating keeps the dormant list view and the grid from
 * echoing each other's changes.
 */
#include "browser/MainWindow.h"

#include "app/AppCommons.h"
#include "app/LoadingWindow.h"
#include "app/Messageboxes.h"
#include "app/MySettings.h"
#include "app/PhotoInfo.h"
#include "browser/FormatsForm.h"
#include "browser/ImageView.h"
#include "browser/PhotoLabels.h"
#include "platform/Screen.h"
#include "platform/SystemMetrics.h"
#include "platform/net/Curl.h"
#include "shell/BrowseFoldersForm.h"

TMainWnd* MainWnd = nullptr;

namespace {

constexpr const char* kLeaveQuestion = "Zdjęcie zostało zmienione, czy chcesz je zapisać na dysku?";
constexpr const char* kNoPhotosInFolder =
    "W wybranym folderze nie znaleziono żadnych prawidłowych plików *.jpg lub *.jpeg";
constexpr const char* kNothingTicked = "Nie zaznaczyłeś żadnego zdjęcia do wstawienia do albumu.";
// Three buttons with a question icon; the handlers treat every answer except Cancel and No as a
// request to save.
constexpr unsigned kYesNoCancelQuestion = plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION;

// The closing steps of opening a folder, which must run however loading ends: the window enabled,
// the progress window freed and the cursor back to default. (The folder panel stays visible while
// the thumbnails load: controls made inside a hidden panel are not shown again with it.)
struct TFolderLoadEnd {
    TMainWnd& Window;
    // A destructor, so these steps run on every exit from the scope, also when LoadFolder throws.
    ~TFolderLoadEnd() {
        Window.SetEnabled(true);
        Window.FreeLoadingWindow();
        plat::SetScreenCursor(plat::crDefault);
    }
};

using TClickHandler = void (TMainWnd::*)(plat::TObject*);

// The keys pressed without Ctrl, Shift or Alt, with the button each one stands for.
TClickHandler PlainKeyHandler(plat::WORD key) {
    struct Binding {
        plat::WORD Key;
        TClickHandler Handler;
    };
    // Looked up by a linear scan; keys not listed give a null handler, and FormKeyDown then leaves
    // the key alone.
    static const Binding kKeys[] = {
        {'F', &TMainWnd::IFitToDesktopClick},
        {'H', &TMainWnd::IMirrorHorizontalClick},
        {'L', &TMainWnd::ILeftClick},
        {'Q', &TMainWnd::IZoomingGlassClick},
        {'R', &TMainWnd::IRightClick},
        {'V', &TMainWnd::IMirrorVerticalClick},
        {plat::VK_MULTIPLY, &TMainWnd::IOriginalSizeClick},
        {plat::VK_ADD, &TMainWnd::IZoomInClick},
        {plat::VK_SUBTRACT, &TMainWnd::IZoomOutClick},
        {plat::VK_F1, &TMainWnd::IHelpClick},
    };
    for (const Binding& binding : kKeys)
        if (binding.Key == key) return binding.Handler;
    return nullptr;
}

}  // namespace

// The order matters: LoadForm fills DirPanel and the other members the later calls use, and
// ConfigureImageView must make ImageView before SetListMode shows or hides it.
TMainWnd::TMainWnd(plat::TControl* owner) : plat::TForm(owner) {
    LoadForm("MainWnd", Bindings());
    ConfigureImageView();
    Edits.OnPhotoReplaced = [this](PxImage* photo) { PhotoReplaced(photo); };
    SetListMode(0);
    LDirectory->SetCaption("");
    LScale->SetCaption("");
    LCount->SetCaption("");
    EditField->Hide();
    // A null thumb clears the three photo labels.
    ShowPhotoLabels(nullptr);
    // Called once by hand so the right panel is laid out before the first resize.
    RightPanelResize(this);
    SetEditMode(TEditMode::Hand);
    SetCaption(MyApp()->GetShortName());
    FMagnifier.LoadCursor();
    // The three panels get one shared background colour.
    for (plat::TControl* control :
         {static_cast<plat::TControl*>(EditScrollBox), static_cast<plat::TControl*>(RightPanel),
          static_cast<plat::TControl*>(CadrePanel)})
        control->SetColor(0xFFF8F2);
}

TMainWnd::~TMainWnd() = default;

// Each name is looked up in the "MainWnd" form: a field name fills the member, and a handler name
// routes that form event to the method.
plat::TBindings TMainWnd::Bindings() {
    plat::TBindings bindings;
    bindings.Field("LeftPanel", LeftPanel);
    bindings.Field("ITopLeft", ITopLeft);
    bindings.Field("ILeftBottom", ILeftBottom);
    bindings.Field("SelectPanel", SelectPanel);
    bindings.Field("ISelectFolder", ISelectFolder);
    bindings.Field("LDirectory", LDirectory);
    bindings.Field("ICheckAll", ICheckAll);
    bindings.Field("IUncheckAll", IUncheckAll);
    bindings.Field("IThumbs", IThumbs);
    bindings.Field("IList", IList);
    bindings.Field("DirPanel", DirPanel);
    bindings.Field("DirList", DirList);
    bindings.Field("SendPanel", SendPanel);
    bindings.Field("ISend", ISend);
    bindings.Field("LCount", LCount);
    bindings.Field("RightPanel", RightPanel);
    bindings.Field("ITopRight", ITopRight);
    bindings.Field("IRightEdge", IRightEdge);
    bindings.Field("IBottomRight", IBottomRight);
    bindings.Field("IDragHand", IDragHand);
    bindings.Field("ICadre", ICadre);
    bindings.Field("IGifts", IGifts);
    bindings.Field("ILeft", ILeft);
    bindings.Field("IRight", IRight);
    bindings.Field("IMirrorVertical", IMirrorVertical);
    bindings.Field("IMirrorHorizontal", IMirrorHorizontal);
    bindings.Field("IGray", IGray);
    bindings.Field("IDuotone", IDuotone);
    bindings.Field("IRedEye", IRedEye);
    bindings.Field("IBlur", IBlur);
    bindings.Field("ISharpen", ISharpen);
    bindings.Field("ILight", ILight);
    bindings.Field("IColors", IColors);
    bindings.Field("IUndo", IUndo);
    bindings.Field("IUndoTotal", IUndoTotal);
    bindings.Field("ISave", ISave);
    bindings.Field("IHelp", IHelp);
    bindings.Field("EditScrollBox", EditScrollBox);
    bindings.Field("EditField", EditField);
    bindings.Field("IPrevious", IPrevious);
    bindings.Field("IPhotoInfo", IPhotoInfo);
    bindings.Field("INext", INext);
    bindings.Field("IZoomingGlass", IZoomingGlass);
    bindings.Field("IZoomIn", IZoomIn);
    bindings.Field("IZoomOut", IZoomOut);
    bindings.Field("IOriginalSize", IOriginalSize);
    bindings.Field("IFitToDesktop", IFitToDesktop);
    bindings.Field("LDimensions", LDimensions);
    bindings.Field("LFileSize", LFileSize);
    bindings.Field("LName", LName);
    bindings.Field("LScale", LScale);
    bindings.Field("CadrePanel", CadrePanel);
    bindings.Field("IAcceptCadre", IAcceptCadre);
    bindings.Field("IUpdate", IUpdate);
    bindings.Field("TRepainter", TRepainter);
    bindings.Handler("FormShow", this, &TMainWnd::FormShow);
    bindings.Handler("FormCloseQuery", this, &TMainWnd::FormCloseQuery);
    bindings.Handler("FormClose", this, &TMainWnd::FormClose);
    bindings.Handler("FormKeyDown", this, &TMainWnd::FormKeyDown);
    bindings.Handler("ISelectFolderClick", this, &TMainWnd::ISelectFolderClick);
    bindings.Handler("IPreviousClick", this, &TMainWnd::IPreviousClick);
    bindings.Handler("INextClick", this, &TMainWnd::INextClick);
    bindings.Handler("IThumbsClick", this, &TMainWnd::IThumbsClick);
    bindings.Handler("IListClick", this, &TMainWnd::IListClick);
    bindings.Handler("DirListSelectItem", this, &TMainWnd::DirListSelectItem);
    bindings.Handler("DirListClick", this, &TMainWnd::DirListClick);
    bindings.Handler("LeftPanelResize", this, &TMainWnd::LeftPanelResize);
    bindings.Handler("ICheckAllClick", this, &TMainWnd::ICheckAllClick);
    bindings.Handler("IUncheckAllClick", this, &TMainWnd::IUncheckAllClick);
    bindings.Handler("ISendClick", this, &TMainWnd::ISendClick);
    bindings.Handler("IHelpClick", this, &TMainWnd::IHelpClick);
    bindings.Handler("TRepainterTimer", this, &TMainWnd::TRepainterTimer);
    bindings.Handler("RightPanelResize", this, &TMainWnd::RightPanelResize);
    bindings.Handler("EditFieldPaint", this, &TMainWnd::EditFieldPaint);
    bindings.Handler("EditFieldMouseDown", this, &TMainWnd::EditFieldMouseDown);
    bindings.Handler("EditFieldMouseMove", this, &TMainWnd::EditFieldMouseMove);
    bindings.Handler("EditFieldMouseUp", this, &TMainWnd::EditFieldMouseUp);
    bindings.Handler("IFitToDesktopClick", this, &TMainWnd::IFitToDesktopClick);
    bindings.Handler("IOriginalSizeClick", this, &TMainWnd::IOriginalSizeClick);
    bindings.Handler("IZoomInClick", this, &TMainWnd::IZoomInClick);
    bindings.Handler("IZoomOutClick", this, &TMainWnd::IZoomOutClick);
    bindings.Handler("IZoomingGlassClick", this, &TMainWnd::IZoomingGlassClick);
    bindings.Handler("IDragHandClick", this, &TMainWnd::IDragHandClick);
    bindings.Handler("IRedEyeClick", this, &TMainWnd::IRedEyeClick);
    bindings.Handler("ICadreClick", this, &TMainWnd::ICadreClick);
    bindings.Handler("IGiftsClick", this, &TMainWnd::IGiftsClick);
    bindings.Handler("IAcceptCadreClick", this, &TMainWnd::IAcceptCadreClick);
    bindings.Handler("IGrayClick", this, &TMainWnd::IGrayClick);
    bindings.Handler("IDuotoneClick", this, &TMainWnd::IDuotoneClick);
    bindings.Handler("ILeftClick", this, &TMainWnd::ILeftClick);
    bindings.Handler("IRightClick", this, &TMainWnd::IRightClick);
    bindings.Handler("IMirrorVerticalClick", this, &TMainWnd::IMirrorVerticalClick);
    bindings.Handler("IMirrorHorizontalClick", this, &TMainWnd::IMirrorHorizontalClick);
    bindings.Handler("ISharpenClick", this, &TMainWnd::ISharpenClick);
    bindings.Handler("IBlurClick", this, &TMainWnd::IBlurClick);
    bindings.Handler("ILightClick", this, &TMainWnd::ILightClick);
    bindings.Handler("IColorsClick", this, &TMainWnd::IColorsClick);
    bindings.Handler("IUndoClick", this, &TMainWnd::IUndoClick);
    bindings.Handler("IUndoTotalClick", this, &TMainWnd::IUndoTotalClick);
    bindings.Handler("ISaveClick", this, &TMainWnd::ISaveClick);
    bindings.Handler("IPhotoInfoClick", this, &TMainWnd::IPhotoInfoClick);
    return bindings;
}

void ApplyMainWindowGridSettings(TImageView& view) {
    view.OwnsUserData = true;
    view.SetBorderStyle(plat::bsNoBorder);
    view.SetColor(0xFFFFFF);
    // Square thumbs, 68 by 68.
    view.ThumbWidth = view.ThumbHeight = 68;
    view.FrameWidth = 1;
    view.BorderWidth = 1;
    view.FrameColor = 0x808080;
    view.SelectedFrameColor = 0xFF0000;
    view.Spacing = 6;
}

void TMainWnd::ConfigureImageView() {
    // The grid is made with DirPanel as its owner and fills it.
    ImageView = new TImageView(DirPanel);
    ImageView->SetAlign(plat::alClient);
    ImageView->OnThumbSelect = [this](TThumb* thumb) { ThumbSelected(thumb); };
    ImageView->OnThumbCheck = [this](TThumb* thumb) { ThumbChecked(thumb); };
    ImageView->OnLoadProgress = [this](TImageView* view, unsigned total, unsigned index) {
        ThumbLoadProgress(view, total, index);
    };
    // Every selection of a thumb, whether from a click, a key, the list or a step, reaches this
    // veto before it happens, so each of them first goes through the unsaved-edits question.
    ImageView->OnBeforeThumbSelect = [this](TThumb* thumb, bool& allow) { MayLeavePhoto(thumb, allow); };
    ApplyMainWindowGridSettings(*ImageView);
}

// ---- the folder ----

void TMainWnd::FormShow(plat::TObject*) {
    // The network library is loaded while the user picks photos, not inside the first order.
    plat::LoadCurlMeanwhile();
    // Opened silently, so a remembered folder that is empty or missing at start-up shows no
    // message.
    if (AppSettings && !AppSettings->InitialPhotoDir.empty()) OpenFolder(AppSettings->InitialPhotoDir, true);
}

void TMainWnd::ISelectFolderClick(plat::TObject*) {
    // The picker starts from the folder chosen last, which it keeps itself.
    BrowseFoldersWnd->CaptionText = "Wybierz folder...";
    // Any result other than OK leaves the folder and photo as they are.
    if (BrowseFoldersWnd->ShowModal() != plat::mrOk) return;
    // Opening another folder closes the photo: its unsaved edits are asked about first.
    bool allow = true;
    // Asked only after a folder was picked; a refusal keeps the current folder open.
    MayLeavePhoto(nullptr, allow);
    if (allow) OpenFolder(BrowseFoldersWnd->FolderPath, false);
}

void TMainWnd::OpenFolder(const std::string& path, bool silent) {
    unsigned loaded = 0;
    {
        // The inner scope ends TFolderLoadEnd before the message below, so the message appears
        // with the window enabled, the progress window gone and the normal cursor.
        TFolderLoadEnd end{*this};
        plat::SetScreenCursor(plat::crHourGlass);
        ITopLeft->Repaint();
        loaded = ImageView->LoadFolder(path);
        // Nothing is refreshed when no photo loaded; only then is the message shown, and only when
        // not silent.
        if (loaded != 0) ShowNewFolder();
    }
    if (loaded == 0 && !silent) NotifyMsg(kNoPhotosInFolder);
}

void TMainWnd::ShowNewFolder() {
    for (unsigned i = 0; i < ImageView->GetCount(); ++i)
        ImageView->GetItem(i)->UserData = std::make_unique<PhotoInfo>();
    FillList();
    // The previous photo is closed and the editing field hidden until a thumb of this folder is
    // selected.
    ClosePhoto();
    EditField->Hide();
    ShowPhotoLabels(nullptr);
    LDirectory->SetCaption(GetFolderTail(ImageView->Folder));
    UpdateCountLabel();
}

void TMainWnd::ThumbLoadProgress(TImageView*, unsigned total, unsigned index) {
    // Folders of fewer than five photos show no progress window.
    if (total < 5) return;
    TLoadingWnd& window = FLoadingWnd.Take();
    // Index over total as a percentage: 50 of 200 gives 25.
    window.ProgressBar->SetPosition(static_cast<int>(double(index) / double(total) * 100));
    // The window is shown and the main window disabled once, at index 1; TFolderLoadEnd enables it
    // again however loading ends.
    if (index == 1) {
        window.LMessage->SetCaption("Trwa ładowanie miniatur...");
        window.Show();
        SetEnabled(false);
    }
    // Drawn as it appears and at the last photo, in between at the window's pace: a folder of
    // thousands of small photos would otherwise spend a good part of its time repainting.
    window.RefreshAtPace(index == 1 || index + 1 == total);
}

// The progress window goes when the folder is loaded: ours is freed, the one made at start-up is
// hidden (the application frees it at the end); either way the shared pointer is cleared.
void TMainWnd::FreeLoadingWindow() { FLoadingWnd.Release(); }

// ---- the photo of the selected thumb ----

TThumb* TMainWnd::OpenThumb() const { return FOpenThumb.get(); }

void TMainWnd::ThumbSelected(TThumb* thumb) {
    // Each newly selected photo starts with the hand tool.
    SetEditMode(TEditMode::Hand);
    {
        const plat::HourGlassCursor hourglass;
        // The previous photo is closed before FOpenThumb points at the new thumb.
        ClosePhoto();
        FOpenThumb = thumb;
        // The path is the grid's folder and the file name, joined with no separator added.
        if (Edits.LoadPhoto(ImageView->Folder + thumb->FileName)) {
            EditField->Show();
            EditScrollBox->HorzScrollBar.SetPosition(0);
            EditScrollBox->VertScrollBar.SetPosition(0);
            // A newly opened photo starts fitted, with both scroll bars at their start.
            FitMode = true;
            ZoomPercent = 0;
            LayoutPhoto(true);
            ShowPhotoLabels(thumb);
            SelectListItem(thumb);
            return;
        }
        // On failure the thumb stays the open one and its labels are shown. The hourglass ends
        // with this scope, before the repaint and the error message.
        EditField->Hide();
        ShowPhotoLabels(thumb);
    }
    Repaint();
    ErrorMsg("Nie można było załadować obrazu; być może plik jest niedostępny?");
}

void TMainWnd::MayLeavePhoto(TThumb*, bool& allow) {
    // During a previous/next step, StepToNeighbour has already asked the question, so the
    // selection that follows passes without a second one.
    if (FAskedForStep) {
        allow = true;  // the previous/next step has asked already
        return;
    }
    allow = true;
    if (!Changed()) return;
    // Cancel forbids leaving and No leaves without saving. Any other answer saves, and the move is
    // allowed only when saving succeeded.
    switch (MsgBox(kLeaveQuestion, kYesNoCancelQuestion)) {
        case plat::IDCANCEL:
            allow = false;
            break;
        case plat::IDNO:
            break;
        default:
            allow = SaveBeforeLeaving();
            break;
    }
}

bool TMainWnd::SaveBeforeLeaving() {
    // The flag is raised only for the length of this SavePhoto call.
    SavingBeforeLeave = true;
    const bool saved = SavePhoto();
    SavingBeforeLeave = false;
    return saved;
}

void TMainWnd::IPreviousClick(plat::TObject*) { StepToNeighbour(-1); }

void TMainWnd::INextClick(plat::TObject*) { StepToNeighbour(+1); }

void TMainWnd::StepToNeighbour(int step) {
    TThumb* current = ImageView->CurrentThumb;
    if (ImageView->GetCount() == 0 || !current) return;
    const int target = current->GetIndex() + step;
    // A step past either end, such as Previous on the first thumb (target -1), returns before any
    // question is asked.
    if (target < 0 || target >= int(ImageView->GetCount())) return;
    bool allow = true;
    // Asked once, before the selection; a refusal leaves the current photo open.
    MayLeavePhoto(nullptr, allow);
    if (!allow) return;
    // The selection asks the veto once more; this step has asked already.
    FAskedForStep = true;
    // The flag is cleared by a destructor, so it falls back on every exit, also when the selection
    // throws.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{FAskedForStep};
    const plat::HourGlassCursor hourglass;
    // SetSelected runs the veto again, which now passes at once. It then opens this thumb through
    // ThumbSelected and, when the grid allows a single selection, deselects the previous one.
    ImageView->GetItem(unsigned(target))->SetSelected(true);
}

// ---- the dormant list view and the ticks ----

void TMainWnd::SetListMode(uint8_t mode) {
    // Mode 0 shows the grid and 1 the list; any other value hides both.
    ListMode = mode;
    ImageView->SetVisible(mode == 0);
    DirList->SetVisible(mode == 1);
}

void TMainWnd::IThumbsClick(plat::TObject*) { SetListMode(0); }

void TMainWnd::IListClick(plat::TObject*) { SetListMode(1); }

// The list's own echoes (a cleared list reports its selection gone, with items of thumbs that
// the new folder has freed already) are ignored while it is refilled.
void TMainWnd::FillList() {
    // Each item keeps a raw pointer to its thumb in Data, which the list handlers read back. The
    // name and size go in sub-items, and the tick is copied from the thumb.
    WithListUpdating([this] {
        DirList->Clear();
        for (unsigned i = 0; i < ImageView->GetCount(); ++i) {
            TThumb* thumb = ImageView->GetItem(i);
            plat::TListItem* item = DirList->Add();
            item->Data = thumb;
            item->SetCaption("");
            item->SetSubItems({thumb->FileName, ListSizeText(thumb->FileSize)});
            item->SetChecked(thumb->IsChecked());
        }
    });
}

void TMainWnd::SpreadListColumns() {
    // The vertical scroll bar's width is kept free and the rest is shared 15, 55 and 30 percent:
    // 400 pixels give 60, 220 and 120.
    const int w = DirList->ClientWidth() - plat::GetSystemMetrics(plat::SM_CXVSCROLL);
    DirList->SetColumnWidth(0, int(0.15 * w));
    DirList->SetColumnWidth(1, int(0.55 * w));
    DirList->SetColumnWidth(2, int(0.30 * w));
}

void TMainWnd::LeftPanelResize(plat::TObject*) {
    // The folder panel ends 15 pixels above the bottom image.
    DirPanel->SetHeight(ILeftBottom->Top() - DirPanel->Top() - 15);
    SpreadListColumns();
}

// A linear search by thumb pointer; returns null when no item holds the thumb.
plat::TListItem* TMainWnd::FindListItem(TThumb* thumb) const {
    for (int i = 0; i < DirList->Count(); ++i)
        if (DirList->Item(i)->Data == thumb) return DirList->Item(i);
    return nullptr;
}

void TMainWnd::SelectListItem(TThumb* thumb) {
    if (plat::TListItem* item = FindListItem(thumb)) WithListUpdating([&] { item->SetSelected(true); });
}

void TMainWnd::SyncListCheck(TThumb* thumb) {
    if (plat::TListItem* item = FindListItem(thumb))
        WithListUpdating([&] { item->SetChecked(thumb->IsChecked()); });
}

// The flag is true only while the change runs; the list and tick handlers test it to ignore the
// echoes of changes made here.
void TMainWnd::WithListUpdating(const std::function<void()>& change) {
    ListUpdating = true;
    change();
    ListUpdating = false;
}

void TMainWnd::ThumbChecked(TThumb* thumb) {
    // A tick that came from the list is not written back to it.
    if (!ListUpdating) SyncListCheck(thumb);
}

void TMainWnd::DirListSelectItem(plat::TObject*, plat::TListItem* item, bool) {
    if (ListUpdating || !item) return;
    auto* thumb = static_cast<TThumb*>(item->Data);
    // Selecting through SetSelected lets the veto ask about unsaved edits; an already selected
    // thumb is left alone, so no second question is asked.
    if (thumb && !thumb->Selected) thumb->SetSelected(true);
}

void TMainWnd::DirListClick(plat::TObject*) {
    if (ListUpdating) return;
    // A click does not say which box changed, so the first item whose tick differs from its thumb
    // is copied to the thumb, one item per click.
    for (int i = 0; i < DirList->Count(); ++i) {
        plat::TListItem* item = DirList->Item(i);
        auto* thumb = static_cast<TThumb*>(item->Data);
        if (thumb && item->Checked() != thumb->IsChecked()) {
            WithListUpdating([&] { thumb->SetChecked(item->Checked()); });
            return;
        }
    }
}

void TMainWnd::ICheckAllClick(plat::TObject*) { SetAllChecks(true); }

void TMainWnd::IUncheckAllClick(plat::TObject*) { SetAllChecks(false); }

void TMainWnd::SetAllChecks(bool checked) {
    for (unsigned i = 0; i < ImageView->GetCount(); ++i) {
        TThumb* thumb = ImageView->GetItem(i);
        // Only thumbs whose tick differs are changed, so each change report is a real change.
        if (thumb->IsChecked() != checked) thumb->SetChecked(checked);
    }
}

// ---- labels ----

void TMainWnd::UpdateCountLabel() {
    LCount->SetCaption(CountLabelText(ImageView->GetCount(), ImageView->GetTotalFileSize()));
}

void TMainWnd::ShowPhotoLabels(TThumb* thumb) {
    LDimensions->SetCaption(thumb ? thumb->DimensionText : "");
    LFileSize->SetCaption(thumb ? SizeLabelText(thumb->FileSize) : "");
    LName->SetCaption(thumb ? thumb->FileName : "");
}

// ---- Send, Help, closing, keys ----

void TMainWnd::ISendClick(plat::TObject*) {
    // Sending needs at least one ticked photo.
    if (ImageView->GetCheckedCount() == 0) {
        ErrorMsg(kNothingTicked);
        return;
    }
    if (Changed()) {
        // No calls IUndoTotalClick before sending, Cancel stops the send, and a failed save on Yes
        // stops it too.
        switch (MsgBox(kLeaveQuestion, kYesNoCancelQuestion)) {
            case plat::IDCANCEL:
                return;
            case plat::IDNO:
                IUndoTotalClick(this);
                break;  // the lab gets the photos as stored
            default:
                if (!SaveBeforeLeaving()) return;
        }
    }
    // The send itself is left to OnSendChecked, which gets the grid.
    if (OnSendChecked) OnSendChecked(ImageView);
}

void TMainWnd::IHelpClick(plat::TObject*) {
    if (OnHelp) OnHelp();
}

// CanClose receives the veto's answer: Cancel keeps the window open, and so does a failed save.
void TMainWnd::FormCloseQuery(plat::TObject*, bool& CanClose) {
    // Only unsaved edits are asked about; the answers are those of leaving the photo.
    MayLeavePhoto(nullptr, CanClose);
}

void TMainWnd::FormClose(plat::TObject*, plat::TCloseAction&) {
    // Without settings, nothing is remembered or saved.
    if (!AppSettings) return;
    // A folder that could not be opened this time (a card not inserted) stays remembered.
    if (!ImageView->Folder.empty()) AppSettings->InitialPhotoDir = ImageView->Folder;
    SaveSettings(*AppSettings, MyApp()->FIniFile);
}

// One-shot: the timer invalidates the editing field once and stops itself, so each enabling brings
// one repaint.
void TMainWnd::TRepainterTimer(plat::TObject*) {
    EditField->Invalidate();
    TRepainter->SetEnabled(false);
}

void TMainWnd::FormKeyDown(plat::TObject*, plat::WORD& Key, plat::TShiftState Shift) {
    TClickHandler handler = nullptr;
    if (Key == plat::VK_ESCAPE) {
        // Esc goes back to the hand tool, whatever modifiers are held.
        handler = &TMainWnd::IDragHandClick;
    } else if (Shift.Contains(plat::ssCtrl)) {
        if (Key == 'S')
            handler = &TMainWnd::ISaveClick;
        else if (Key == 'Z')
            handler = &TMainWnd::IUndoClick;
    } else if (!Shift.Contains(plat::ssShift) && !Shift.Contains(plat::ssAlt)) {
        handler = PlainKeyHandler(Key);
    }
    if (!handler) return;
    (this->*handler)(this);
    // The key is zeroed only when a handler ran, so other keys go on to further handling.
    Key = 0;
}

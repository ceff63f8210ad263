/*
 * Shows the order before it is sent: one frame per ticked photo of the browser grid, laid out in
 * columns, with a running total price. The window-wide lists push their choice into every frame,
 * and Send hands the built order to SendOrder. ShowSendWindow is the entry: it refreshes the price
 * list when needed, prepares the frames under the hour-glass and shows the window modally, after
 * which FormShow arranges the frames and sets focus. While an upload runs, FUploading refuses a
 * second send and any close, and the window is disabled.
 */
#include "order/SendWindow.h"

#include <algorithm>

#include "app/AppCommons.h"
#include "app/CheckBoxEx.h"
#include "app/Messageboxes.h"
#include "app/MySettings.h"
#include "browser/ImageView.h"
#include "browser/ThumbnailLoader.h"
#include "order/CommentWindow.h"
#include "order/LoginWindow.h"
#include "order/PriceListUpdate.h"
#include "platform/Keys.h"
#include "platform/Screen.h"
#include "platform/SystemMetrics.h"

plat::TObjectPtr<TSendWnd> SendWnd;

namespace {

constexpr int kFrameSpacing = 20;

// The login window filled with the login (when there is one); nothing when it was not answered OK.
std::optional<TLoginAnswer> AskLogin(const std::string& login) {
    // With an empty login the edit keeps whatever it already holds.
    if (!login.empty()) LoginWnd->ELogin->SetText(login);
    // Every modal result other than OK counts as a cancel.
    if (LoginWnd->ShowModal() != plat::mrOk) return std::nullopt;
    return TLoginAnswer{LoginWnd->ELogin->Text(), LoginWnd->EPassword->Text(), LoginWnd->RememberBox->Checked()};
}

}  // namespace

TSendWnd::TSendWnd(plat::TControl* owner) : plat::TForm(owner) {
    LoadForm("SendWnd", plat::TBindings()
                            .Field("CBFormat", CBFormat)
                            .Field("CBPaper", CBPaper)
                            .Field("CBCadring", CBCadring)
                            .Field("CBColor", CBColor)
                            .Field("ECount", ECount)
                            .Field("UDCount", UDCount)
                            .Field("LPrice", LPrice)
                            .Field("CBLocation", CBLocation)
                            .Field("ScrollBox", ScrollBox)
                            .Field("IComment", IComment)
                            .Field("IBack", IBack)
                            .Field("ISend", ISend)
                            .Handler("FormShow", this, &TSendWnd::FormShow)
                            .Handler("FormKeyDown", this, &TSendWnd::FormKeyDown)
                            .Handler("FormCloseQuery", this, &TSendWnd::FormCloseQuery)
                            .Handler("ScrollBoxResize", this, &TSendWnd::ScrollBoxResize)
                            .Handler("IBackClick", this, &TSendWnd::IBackClick)
                            .Handler("ICommentClick", this, &TSendWnd::ICommentClick)
                            .Handler("CBFormatChange", this, &TSendWnd::CBFormatChange)
                            .Handler("CBPaperChange", this, &TSendWnd::CBPaperChange)
                            .Handler("CBCadringChange", this, &TSendWnd::CBCadringChange)
                            .Handler("CBColorChange", this, &TSendWnd::CBColorChange)
                            .Handler("UDCountChangingEx", this, &TSendWnd::UDCountChangingEx)
                            .Handler("ISendClick", this, &TSendWnd::ISendClick));
    // The form and the scroll box both take the application's background colour, so the gaps
    // between frames match the window.
    SetColor(MyApp()->FBackColor);
    ScrollBox->SetColor(MyApp()->FBackColor);
}

TSendWnd::~TSendWnd() = default;

// ---- the frames ----

void TSendWnd::PrepareFrames(TImageView* view) {
    // A null or empty view returns before ClearFrames, so the frames of an earlier preparation
    // stay.
    if (!view || view->GetCount() == 0) return;
    const unsigned ticked = view->GetCheckedCount();
    // The progress window appears only for more than four ticked photos, which also keeps the
    // percentage below from dividing by zero.
    const bool progress = ticked > 4;
    if (progress) ShowProgressWindow("Przygotowywanie podglądu zdjęć...", false);
    // While Arranging is set, ScrollBoxResize does not lay out the half-built set of frames.
    Arranging = true;
    ClearFrames();
    // The copies of the photos are made by workers, as the grid makes its thumbnails; the frames
    // take them in view order on this thread.
    ThumbnailLoader photos;
    // The generation tags this batch's jobs, so Take hands back only pictures made for them, keyed
    // by the view index.
    const uint64_t generation = photos.Generation();
    std::vector<ThumbJob> jobs;
    for (unsigned i = 0; i < view->GetCount(); ++i) {
        TThumb* thumb = view->GetItem(i);
        if (thumb->IsChecked())
            jobs.push_back({int(i), generation, thumb->GetFullPath(), PreviewPhotoWidth, PreviewPhotoHeight});
    }
    photos.Submit(std::move(jobs));
    unsigned processed = 0;
    for (unsigned i = 0; i < view->GetCount(); ++i) {
        TThumb* thumb = view->GetItem(i);
        if (!thumb->IsChecked()) continue;
        ++processed;
        auto frame = std::make_unique<TImageFrm>(ScrollBox);
        frame->OnChange = [this](plat::TObject* sender) { ImageFrmChange(sender); };
        // Take may give nothing; the frame then gets a null picture together with its thumb.
        const std::unique_ptr<ThumbResult> made = photos.Take(generation, int(i));
        const bool loaded = frame->LoadPhoto(thumb, made ? std::move(made->Picture) : nullptr);
        if (progress && LoadingWnd) {
            // Integer percentage of the ticked photos handled: the 3rd of 7 gives 300 / 7 = 42.
            LoadingWnd->ProgressBar->SetPosition(int(processed * 100 / ticked));
            LoadingWnd->RefreshAtPace(processed == ticked);
        }
        if (loaded) {
            Frames.push_back(std::move(frame));
            continue;
        }
        // A frame that failed to load is dropped and the user is warned. The cursor is saved and
        // restored around the message box because the box may change it.
        frame.reset();
        const plat::TCursor cursor = plat::ScreenCursor();
        WarnMsg("Nie można było załadować obrazu " + thumb->FileName + "; być może plik jest niedostępny?");
        plat::SetScreenCursor(cursor);
    }
    Arranging = false;
    // The progress window goes and the window is enabled again, whether or not any frame loaded.
    FLoadingWnd.Release();
    SetEnabled(true);
    UpdateTotalPrice();
}

void TSendWnd::ClearFrames() { Frames.clear(); }

// Every frame is placed on a grid sized by the first frame. The scroll bars go back to the start
// first, so placement begins at the top-left of the content.
void TSendWnd::ArrangeFrames() {
    if (Frames.empty()) return;
    ScrollBox->HorzScrollBar.SetPosition(0);
    ScrollBox->VertScrollBar.SetPosition(0);
    const int w = Frames.front()->Width(), h = Frames.front()->Height();
    // Room for columns is the client width less the vertical scroll bar and a fixed margin. With a
    // client width of 800, a 17-pixel bar and frames 180 wide, the room is 762 and 762 / 200 gives
    // 3 columns at x = 20, 220 and 420.
    const int room = ScrollBox->ClientWidth() - plat::GetSystemMetrics(plat::SM_CXVSCROLL) - 21;
    // At least one column is used even when a frame is wider than the room.
    const int columns = std::max(1, room / (w + kFrameSpacing));
    int column = 0, row = 0;
    for (const std::unique_ptr<TImageFrm>& frame : Frames) {
        ScrollBox->PlaceControl(frame.get(), kFrameSpacing + column * (w + kFrameSpacing),
                                kFrameSpacing + row * (h + kFrameSpacing));
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
}

void TSendWnd::ImageFrmChange(plat::TObject*) { UpdateTotalPrice(); }

void TSendWnd::UpdateTotalPrice() {
    TMoney total = 0;
    // Every frame's price is added, gift frames included.
    for (const std::unique_ptr<TImageFrm>& frame : Frames) total += frame->GetPrice();
    LPrice->SetCaption("Cena łącznie: " + FormatMoney(total) + " zł");
}

bool TSendWnd::HasPrintFrames() const {
    return std::any_of(Frames.begin(), Frames.end(), [](const std::unique_ptr<TImageFrm>& frame) {
        // A frame counts as a print when it has photo info and is not a gift.
        return frame->GetPhotoInfo() && !frame->IsGift();
    });
}

// Format, paper and crop lists are offered only when some frame is a print; the colour list is
// left as it is.
void TSendWnd::UpdateCombos() {
    const bool prints = HasPrintFrames();
    CBFormat->SetEnabled(prints);
    CBPaper->SetEnabled(prints);
    CBCadring->SetEnabled(prints);
}

// ---- the window ----

void TSendWnd::FormShow(plat::TObject*) {
    // The scroll box stays hidden while the frames move, so the intermediate layout is not shown.
    ScrollBox->Hide();
    FillWorkArea();
    ArrangeFrames();
    UpdateCombos();
    ScrollBox->Show();
    // Focus goes to the first of the four lists that can take it; disabled lists are skipped.
    for (plat::TComboBox* list : {CBFormat, CBPaper, CBCadring, CBColor})
        if (list->CanFocus()) {
            list->SetFocus();
            break;
        }
}

void TSendWnd::FormKeyDown(plat::TObject*, plat::WORD& Key, plat::TShiftState) {
    if (Key != plat::VK_ESCAPE) return;
    // Zeroing the key keeps Escape from being handled again after the close.
    Key = 0;
    Close();
}

// Closing is refused during an upload, whether from Escape, Back or the system close.
void TSendWnd::FormCloseQuery(plat::TObject*, bool& CanClose) { CanClose = !FUploading; }

void TSendWnd::ScrollBoxResize(plat::TObject*) {
    if (!Arranging) ArrangeFrames();
}

void TSendWnd::IBackClick(plat::TObject*) { Close(); }

void TSendWnd::ICommentClick(plat::TObject*) {
    // The comment window opens with the current comment, which is replaced only when it is closed
    // with OK.
    CommentWnd->SetCommentText(Comment);
    if (CommentWnd->ShowModal() == plat::mrOk) Comment = CommentWnd->CommentText();
}

// ---- the lists for all photos ----

void TSendWnd::ApplyToFrames(plat::TComboBox* TImageFrm::*list, const plat::TComboBox& source, bool giftsToo) {
    for (const std::unique_ptr<TImageFrm>& frame : Frames) {
        if (!giftsToo && frame->IsGift()) continue;
        (frame.get()->*list)->SetItemIndex(source.ItemIndex());
        frame->Refresh();
    }
}

void TSendWnd::CBFormatChange(plat::TObject*) { ApplyToFrames(&TImageFrm::CBFormat, *CBFormat, false); }

void TSendWnd::CBPaperChange(plat::TObject*) { ApplyToFrames(&TImageFrm::CBPaper, *CBPaper, false); }

void TSendWnd::CBCadringChange(plat::TObject*) {
    // The guard shows the hour-glass until the handler returns, because changing the crop of every
    // frame can take a while.
    const plat::HourGlassCursor hourGlass;
    ApplyToFrames(&TImageFrm::CBCadring, *CBCadring, false);
}

void TSendWnd::CBColorChange(plat::TObject*) { ApplyToFrames(&TImageFrm::CBColor, *CBColor, true); }

// Every frame's up-down follows; each frame's copies edit then refreshes that frame.
void TSendWnd::UDCountChangingEx(plat::TObject*, bool&, int NewValue, plat::TUDBtnType) {
    // Each frame's up-down is set to the new value, so all frames take the same copy count.
    for (const std::unique_ptr<TImageFrm>& frame : Frames) frame->UDCount->SetPosition(NewValue);
}

// ---- the upload ----

TOrder TSendWnd::BuildOrder() const {
    // One order photo per frame in frame order; a frame without photo info gets a default
    // PhotoInfo. The location stays empty when no list item is selected.
    TOrder order;
    for (const std::unique_ptr<TImageFrm>& frame : Frames) {
        const PhotoInfo* info = frame->GetPhotoInfo();
        order.Photos.push_back({frame->Thumb->GetFullPath(), frame->Thumb->FileName, info ? *info : PhotoInfo()});
    }
    order.Comment = Comment;
    const int location = CBLocation->ItemIndex();
    if (location >= 0) order.Location = CBLocation->Item(location);
    return order;
}

void TSendWnd::ISendClick(plat::TObject*) {
    // A click during an upload is ignored.
    if (FUploading) return;
    TSendHooks hooks;
    hooks.AskLogin = AskLogin;
    hooks.Uploading = [this](bool uploading) { SetUploading(uploading); };
    hooks.Progress = [](int percent) {
        if (!LoadingWnd) return;
        LoadingWnd->ProgressBar->SetPosition(percent);
        LoadingWnd->Invalidate();
    };
    // SendState lives in the window, so a refusal of the stored account is remembered across later
    // sends in this run.
    SendOrder(BuildOrder(), *AppSettings, SendState, hooks, MyApp()->GetDirectory());
}

// Start and end are mirrored: on start the flag is set and the window disabled before anything is
// painted; on end the flag is cleared last.
void TSendWnd::SetUploading(bool uploading) {
    // Messages flow while the progress window is painted: the window is locked before that.
    if (uploading) {
        FUploading = true;
        SetEnabled(false);
        plat::SetScreenCursor(plat::crHourGlass);
        ShowProgressWindow("Trwa wysyłanie zdjęć...", true);
        return;
    }
    SetEnabled(true);
    FLoadingWnd.Release();
    plat::SetScreenCursor(plat::crDefault);
    FUploading = false;
}

// The shared progress window: the one that exists, or one of ours; a fresh one replaces any other.
void TSendWnd::ShowProgressWindow(const std::string& message, bool fresh) {
    // A fresh window first releases any progress window already held, so it starts from a clean
    // state.
    if (fresh) FLoadingWnd.Release();
    TLoadingWnd& window = FLoadingWnd.Take();
    window.LMessage->SetCaption(message);
    window.Show();
    window.RefreshNow();
}

void ShowSendWindow(TImageView* view) {
    // The price list is brought up to date before the frames are made, so the frames read the
    // current prices.
    if (!IsPriceListUpdatedToday()) UpdatePriceList();
    plat::SetScreenCursor(plat::crHourGlass);
    SendWnd->PrepareFrames(view);
    plat::SetScreenCursor(plat::crDefault);
    // Modal: the caller resumes only after the window closes, which the upload flag holds back
    // while sending.
    SendWnd->ShowModal();
}

#pragma once
// The send window: the order before it goes to the lab. One order frame per ticked photo in a
// scrolling grid, the lists that set an option on every frame at once, the total, the pickup
// location and the comment; Send uploads the order (order/OrderUpload.h), Back and Esc close the
// window. It cannot be closed while the upload runs: the upload still reads its frames.
#include <deque>
#include <memory>
#include <string>

#include "app/LoadingWindow.h"
#include "order/ImageFrame.h"
#include "order/OrderUpload.h"
#include "platform/ComCtrls.h"
#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/ScrollBox.h"
#include "platform/StdCtrls.h"

class TImageView;

class TSendWnd : public plat::TForm {
  public:
    explicit TSendWnd(plat::TControl* owner);
    ~TSendWnd() override;

    plat::TComboBox* CBFormat = nullptr;
    plat::TComboBox* CBPaper = nullptr;
    plat::TComboBox* CBCadring = nullptr;
    plat::TComboBox* CBColor = nullptr;
    plat::TEdit* ECount = nullptr;
    plat::TUpDown* UDCount = nullptr;
    plat::TLabel* LPrice = nullptr;
    plat::TComboBox* CBLocation = nullptr;
    plat::TScrollBox* ScrollBox = nullptr;
    plat::TImage* IComment = nullptr;
    plat::TImage* IBack = nullptr;
    plat::TImage* ISend = nullptr;

    // The frames in thumbnail order; the window owns them.
    std::deque<std::unique_ptr<TImageFrm>> Frames;
    bool Arranging = false;
    // The order comment (UTF-8, lines ended by CR LF), kept for the whole run.
    std::string Comment;
    // What Send keeps for the whole run: the remember box, a refused stored account.
    TSendState SendState;

    // One frame per ticked photo of the view, with the progress window from five ticked photos up; the
    // copies of the photos are made on worker threads, the frames on this one.
    void PrepareFrames(TImageView* view);
    void ClearFrames();
    void ArrangeFrames();
    void ImageFrmChange(plat::TObject* Sender);
    void UpdateTotalPrice();
    bool HasPrintFrames() const;
    void UpdateCombos();
    // The upload is running: the window takes no input and refuses to close.
    bool Uploading() const { return FUploading; }

    void FormShow(plat::TObject* Sender);
    void FormKeyDown(plat::TObject* Sender, plat::WORD& Key, plat::TShiftState Shift);
    void FormCloseQuery(plat::TObject* Sender, bool& CanClose);
    void ScrollBoxResize(plat::TObject* Sender);
    void IBackClick(plat::TObject* Sender);
    void ICommentClick(plat::TObject* Sender);
    void CBFormatChange(plat::TObject* Sender);
    void CBPaperChange(plat::TObject* Sender);
    void CBCadringChange(plat::TObject* Sender);
    void CBColorChange(plat::TObject* Sender);
    void UDCountChangingEx(plat::TObject* Sender, bool& AllowChange, int NewValue, plat::TUDBtnType Direction);
    // The whole upload: account, progress, result boxes; the window stays open.
    void ISendClick(plat::TObject* Sender);

  private:
    TOrder BuildOrder() const;
    void SetUploading(bool uploading);
    void ShowProgressWindow(const std::string& message, bool fresh);
    // Gives every frame (gifts only when giftsToo) the list's item in its own list of the kind,
    // then refreshes it.
    void ApplyToFrames(plat::TComboBox* TImageFrm::*list, const plat::TComboBox& source, bool giftsToo);

    bool FUploading = false;
    TLoadingWindowOwner FLoadingWnd;  // the progress window while frames are made or the order goes
};

extern plat::TObjectPtr<TSendWnd> SendWnd;

// Send in the main window once its own checks have passed: the price list refreshed once a day,
// the frames prepared, the send window shown modally.
void ShowSendWindow(TImageView* view);

#pragma once
// The order comment window: a memo with OK and Cancel. The send window fills it with the comment
// and takes the text back on OK; Esc or closing the window is Cancel.
#include <string>

#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"

class TCommentWnd : public plat::TForm {
  public:
    explicit TCommentWnd(plat::TControl* owner);

    plat::TMemo* MComment = nullptr;
    plat::TImage* IOK = nullptr;
    plat::TImage* ICancel = nullptr;

    // The comment as the lab reads it, lines ended by CR LF; the memo shows them as its lines.
    std::string CommentText() const;
    void SetCommentText(const std::string& comment);

    void IOKClick(plat::TObject* Sender);
    void ICancelClick(plat::TObject* Sender);
    // Closing the window any other way than OK (its frame, Esc) counts as Cancel.
    void FormClose(plat::TObject* Sender, plat::TCloseAction& Action);
    void FormKeyDown(plat::TObject* Sender, plat::WORD& Key, plat::TShiftState Shift);
};

extern plat::TObjectPtr<TCommentWnd> CommentWnd;

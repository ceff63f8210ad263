#pragma once
// The progress window shown while a long action runs on the user-interface thread: a message and
// a progress bar in a small white borderless window with a two-pixel navy frame.
#include "platform/ComCtrls.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"

class TLoadingWnd : public plat::TForm {
  public:
    explicit TLoadingWnd(plat::TControl* owner);

    plat::TLabel* LMessage;
    plat::TProgressBar* ProgressBar;

    void FormPaint(plat::TObject* Sender);
    void FormClose(plat::TObject* Sender, plat::TCloseAction& Action);
};

// The one progress window, or null. A long action that frees it leaves the pointer null by itself.
extern plat::TObjectPtr<TLoadingWnd> LoadingWnd;

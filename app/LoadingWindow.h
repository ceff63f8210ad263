#pragma once
// The progress window shown while a long action runs on the user-interface thread: a message and
// a progress bar in a small white borderless window with a two-pixel navy frame.
#include <memory>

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

// A long action's hold on the one progress window: Take gives the window that exists (the one made at
// start-up, or another action's) or makes one of its own; Release hides a window made elsewhere (its
// maker frees it), frees its own, and clears the shared pointer either way.
class TLoadingWindowOwner {
  public:
    TLoadingWnd& Take();
    void Release();

  private:
    std::unique_ptr<TLoadingWnd> FOwn;
};

#pragma once
// The main window: the photo browser and editor. For now the designed frame: its size, size
// limits, place, font, key preview and the program's short name as caption; closing it writes
// the settings file.
#include "platform/Form.h"

class TMainWnd : public plat::TForm {
  public:
    explicit TMainWnd(plat::TControl* owner);

    // The one moment the settings are written; a file that cannot be written is no reason to
    // keep the window open.
    void FormClose(plat::TObject* Sender, plat::TCloseAction& Action);
};

extern TMainWnd* MainWnd;

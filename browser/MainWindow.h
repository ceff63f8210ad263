#pragma once
// The main window: the photo browser and editor. For now the designed frame: its size, place,
// font, key preview and the program's short name as caption.
#include "platform/Form.h"

class TMainWnd : public plat::TForm {
  public:
    explicit TMainWnd(QWidget* owner);
};

extern TMainWnd* MainWnd;

#pragma once
// A check box with the program's own drawing: a small white box with a grey frame and a blue
// check mark or cross, the caption beside it (cut with "..." when too long). OnClick fires on
// every change of the state, by the user or by code, after the control has been repainted.
// A click anywhere on the control toggles it, as on the Windows check box.
// The font's Height is the caption's cell height (Arial 14 unless set); the background is the
// control's Color (the button face unless set).
#include <cstdint>

#include "platform/Canvas.h"
#include "platform/StdCtrls.h"

class TCheckBoxEx : public plat::TCheckBox {
  public:
    explicit TCheckBoxEx(plat::TControl* owner);

    int BoxHeight = 13;
    int BoxWidth = 13;
    plat::TColor FrameColor = 0x808080;
    std::uint8_t MarkStyle = 0;  // 0 check mark, 1 cross

    void PaintBox(plat::TCanvas& canvas);

  protected:
    void Paint() override;
};

#pragma once
// A check box with the program's own drawing: a small white box with a grey frame and a blue
// check mark or cross, the caption beside it (cut with "..." when too long). OnClick fires on
// every change of the state, by the user or by code, after the control has been repainted.
// A click anywhere on the control toggles it, as on the Windows check box.
#include <QCheckBox>
#include <cstdint>
#include <string>

#include "platform/Canvas.h"
#include "platform/Form.h"

class TCheckBoxEx : public QCheckBox {
  public:
    explicit TCheckBoxEx(QWidget* owner);

    int BoxHeight = 13;
    int BoxWidth = 13;
    plat::TColor FrameColor = 0x808080;
    std::uint8_t MarkStyle = 0;  // 0 check mark, 1 cross
    plat::TColor Color = plat::clBtnFace;
    plat::TFont Font;  // Font.Height is the caption's cell height

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
    void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }

    plat::TNotifyEvent OnClick;

    void PaintBox(plat::TCanvas& canvas);
    void Click();

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

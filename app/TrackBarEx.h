#pragma once
// A track bar with the program's own drawing (flat groove, end caps and an orange thumb) and the
// Windows track bar's behaviour (keys and wheel from plat::TTrackBar); a click beside the thumb
// moves it by a page towards the click, the thumb can be dragged. OnChange fires on every change
// of the position, by the user or by code.
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/ComCtrls.h"

class TTrackBarEx : public plat::TTrackBar {
  public:
    explicit TTrackBarEx(plat::TControl* owner);

    plat::TBitmap BeginBitmap;
    plat::TBitmap EndBitmap;
    plat::TBitmap ThumbBitmap;
    plat::TColor BackColor = 0;

    // Left edge of the thumb for the current position (0 when Min = Max).
    int ThumbX() const;
    void PaintTrack(plat::TCanvas& canvas);

  protected:
    void Paint() override;
    void MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void MouseMove(plat::TShiftState Shift, int X, int Y) override;
    void MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;

  private:
    int PositionAtThumbX(int x) const;

    int FDragOffset = -1;  // where the thumb was grabbed, -1 when not dragging
};

#pragma once
// A track bar with the program's own drawing (flat groove, end caps and an orange thumb) and the
// Windows track bar's behaviour: Left/Up and Page Up decrease the position, Right/Down and
// Page Down increase it, Home and End go to the ends, the wheel turned away from the user
// decreases it; a click beside the thumb moves it by a page towards the click, the thumb can be
// dragged. OnChange fires on every change of the position, by the user or by code.
#include <QAbstractSlider>
#include <QImage>

#include "platform/Canvas.h"
#include "platform/Form.h"

class TTrackBarEx : public QAbstractSlider {
  public:
    explicit TTrackBarEx(QWidget* owner);

    QImage BeginBitmap;
    QImage EndBitmap;
    QImage ThumbBitmap;
    plat::TColor BackColor = 0;

    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    int Position() const { return value(); }
    int Frequency() const { return FFrequency; }
    void SetMin(int min) { setMinimum(min); }
    void SetMax(int max) { setMaximum(max); }
    void SetPosition(int position) { setValue(position); }
    void SetFrequency(int frequency);
    int LineSize = 1;
    int PageSize = 2;

    plat::TNotifyEvent OnChange;

    // Left edge of the thumb for the current position (0 when Min = Max).
    int ThumbX() const;
    void PaintTrack(plat::TCanvas& canvas);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int PositionAtThumbX(int x) const;

    int FFrequency = 1;
    int FDragOffset = -1;  // where the thumb was grabbed, -1 when not dragging
};

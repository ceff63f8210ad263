#pragma once
// The toolkit's picture control with a bitmap canvas: a bitmap of the control's size that code
// may draw on at any time (not only while painting); the control shows it at its top-left
// corner. Resizing keeps what was drawn and fills new pixels white. OnClick fires when the left
// button is pressed and released over it and no drag started.
#include <QImage>
#include <QWidget>

#include "platform/DragManager.h"
#include "platform/Form.h"

namespace plat {

class TBitmapImage : public QWidget, public TDragControl {
  public:
    explicit TBitmapImage(QWidget* parent);

    // Draw on it with a TCanvas, then call Changed() so the control shows the result. The bitmap
    // takes the control's size here too, since a hidden control gets no resize event.
    QImage& Bitmap() {
        MatchSize();
        return FBitmap;
    }
    void Changed() { update(); }

    TNotifyEvent OnClick;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void MatchSize();

    QImage FBitmap;
    bool FPressed = false;
};

}  // namespace plat

#pragma once
// The toolkit's picture control with a bitmap canvas: a bitmap of the control's size that code
// may draw on at any time (not only while painting); the control shows it at its top-left
// corner. Resizing keeps what was drawn and fills new pixels white. OnClick fires when the left
// button is pressed and released over it and no drag started.
#include "platform/Bitmap.h"
#include "platform/Control.h"
#include "platform/DragManager.h"

namespace plat {

class TBitmapImage : public TControl, public TDragControl {
  public:
    explicit TBitmapImage(TControl* parent);

    // Draw on it with a TCanvas or a device context, then call Changed() so the control shows
    // the result. The bitmap takes the control's size here too, since a hidden control gets no
    // resize event.
    TBitmap& Bitmap() {
        MatchSize();
        return FBitmap;
    }
    void Changed() { Invalidate(); }

  protected:
    void Paint() override;
    void Resize() override;

  private:
    void MatchSize();

    TBitmap FBitmap;
};

}  // namespace plat

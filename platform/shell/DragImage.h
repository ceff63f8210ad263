#pragma once
// The drag image of the toolkit's image lists: one picture, begun before a drag starts, that
// follows the drag point over the window it entered and can be hidden while that window redraws
// (so that scrolling under it leaves no trace). It is drawn as a layer above the window's
// contents that lets the pointer and the drag events through; it travels only over windows of
// this program that show it, as the toolkit's image does.
#include <memory>

#include "platform/Rect.h"

class QPixmap;

namespace plat {

class TControl;

// A picture for a drag.
class DragImage {
  public:
    explicit DragImage(const QPixmap& picture);
    ~DragImage();
    DragImage(const DragImage&) = delete;
    DragImage& operator=(const DragImage&) = delete;

    int Width() const;
    int Height() const;
    const QPixmap& Picture() const { return *FPicture; }

  private:
    std::unique_ptr<QPixmap> FPicture;
};
using DragImagePtr = std::shared_ptr<const DragImage>;

// Begins a drag image: the picture, whose point (hotX, hotY) sits at the drag point. Another
// image begun before is ended first. False for no picture.
bool ImageList_BeginDrag(const DragImagePtr& image, int index, int hotX, int hotY);
// Ends the drag image and takes it off any window.
void ImageList_EndDrag();
// The image begun, or null; *hotspot gets its hot spot.
DragImagePtr ImageList_GetDragImage(TPoint* hotspot);
// Shows the image over the control with the drag point at (x, y) of its client area. False
// without a begun image or a control.
bool ImageList_DragEnter(TControl* lock, int x, int y);
// Takes the image off the control.
bool ImageList_DragLeave(TControl* lock);
// Moves the drag point to (x, y) of the control's client area.
bool ImageList_DragMove(int x, int y);
// Hides or shows the image without leaving the control.
bool ImageList_DragShowNolock(bool show);

// What the image is doing, for tests: shown over which control, and where its picture's top left
// corner is in the control's client area.
struct DragImageState {
    TControl* over = nullptr;
    bool visible = false;
    TPoint topLeft;
};
DragImageState CurrentDragImage();

}  // namespace plat

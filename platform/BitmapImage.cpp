/*
 * Shows a TBitmap at the control's top-left corner and keeps that bitmap the control's size, both
 * on resize and whenever Bitmap() is asked for.
 */
#include "platform/BitmapImage.h"

#include <QPainter>

#include "platform/ControlWidget.h"

namespace plat {

TBitmapImage::TBitmapImage(TControl* parent)
    : TControl(parent, new TWidget<QWidget>(this)), TDragControl(this, Widget()) {
    SetOwnerDraw(true);
}

void TBitmapImage::Paint() { Canvas()->Draw(0, 0, FBitmap.Image()); }

void TBitmapImage::Resize() {
    MatchSize();
    TControl::Resize();
}

void TBitmapImage::MatchSize() {
    QImage& bitmap = FBitmap.Image();
    // Otherwise the old pixels go to the top-left of a new white surface.
    if (bitmap.width() == Width() && bitmap.height() == Height()) return;
    QImage resized(Width(), Height(), QImage::Format_RGB32);
    resized.fill(Qt::white);
    QPainter painter(&resized);
    painter.drawImage(0, 0, bitmap);
    painter.end();
    bitmap = std::move(resized);
}

}  // namespace plat

#include "platform/BitmapImage.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/Guard.h"

namespace plat {

TBitmapImage::TBitmapImage(QWidget* parent) : QWidget(parent), TDragControl(this) {}

void TBitmapImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, FBitmap);
}

void TBitmapImage::resizeEvent(QResizeEvent*) { MatchSize(); }

void TBitmapImage::MatchSize() {
    if (FBitmap.size() == size()) return;
    QImage resized(size(), QImage::Format_RGB32);
    resized.fill(Qt::white);
    QPainter painter(&resized);
    painter.drawImage(0, 0, FBitmap);
    painter.end();
    FBitmap = std::move(resized);
}

void TBitmapImage::mousePressEvent(QMouseEvent* event) { FPressed = event->button() == Qt::LeftButton; }

void TBitmapImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    if (click && OnClick) Guarded([&] { OnClick(this); });
}

}  // namespace plat

/*
 * Qt-based controls: a plain-text label, a panel whose colour fills its background, a progress bar
 * without text, and an image that paints its picture at its top-left corner and calls OnClick on a
 * left-button release.
 */
#include "platform/Controls.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/Guard.h"

namespace plat {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }

TPanel::TPanel(QWidget* parent) : QWidget(parent) {}

void TPanel::SetColor(TColor color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fromTColor(color));
    setPalette(pal);
    // Without auto-fill the palette's Window colour would never be painted behind the panel.
    setAutoFillBackground(true);
}

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) { setTextVisible(false); }

TImage::TImage(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

void TImage::SetPicture(const QImage& picture) {
    FPicture = picture;
    update();
}

void TImage::SetHint(const std::string& hint) { setToolTip(QString::fromStdString(hint)); }

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, FPicture);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the widget, so dragging off before releasing cancels the click;
    // the handler runs inside Guarded.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        Guarded([&] { OnClick(this); });
}

}  // namespace plat

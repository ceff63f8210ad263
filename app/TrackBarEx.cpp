#include "app/TrackBarEx.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <cmath>

#include "platform/Guard.h"
#include "platform/Resources.h"

namespace {

constexpr plat::TColor kGrooveDark = 0xA6A6A6;
constexpr plat::TColor kGrooveLight = 0xD9D9D9;
constexpr plat::TColor kGrooveFill = 0xF4F4F4;

}  // namespace

TTrackBarEx::TTrackBarEx(QWidget* owner)
    : QAbstractSlider(owner),
      BeginBitmap(plat::ResourceBitmap("TBEX_BEG")),
      EndBitmap(plat::ResourceBitmap("TBEX_END")),
      ThumbBitmap(plat::ResourceBitmap("TBEX_TMB")) {
    setRange(0, 10);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        update();
        if (OnChange) plat::Guarded([this] { OnChange(this); });
    });
}

void TTrackBarEx::SetFrequency(int frequency) {
    FFrequency = frequency;
    update();
}

int TTrackBarEx::ThumbX() const {
    const int range = Max() - Min();
    if (range == 0) return 0;  // an empty range has no thumb place; the thumb stays at the start
    const double x = double(width() - ThumbBitmap.width()) * (Position() - Min()) / range + 0.5;
    return int(std::trunc(x));
}

int TTrackBarEx::PositionAtThumbX(int x) const {
    const int travel = width() - ThumbBitmap.width();
    if (travel <= 0) return Min();
    return Min() + int(std::lround(double(x) * (Max() - Min()) / travel));
}

void TTrackBarEx::PaintTrack(plat::TCanvas& canvas) {
    const int W = width(), H = height();
    canvas.Brush.Color = BackColor;
    canvas.FillRect({0, 0, W, H});
    const int half = ThumbBitmap.width() / 2;
    canvas.Draw(half, H - BeginBitmap.height() - 1, BeginBitmap);
    canvas.Draw(W - EndBitmap.width() - half - 1, H - EndBitmap.height() - 1, EndBitmap);
    const int x1 = BeginBitmap.width() + half;
    const int x2 = W - BeginBitmap.width() - half;
    canvas.Pen.Color = kGrooveDark;
    canvas.MoveTo(x1, H - 2);
    canvas.LineTo(x2, H - 2);
    canvas.Pen.Color = kGrooveLight;
    canvas.MoveTo(x1, H - 3);
    canvas.LineTo(x2, H - 3);
    canvas.Brush.Color = kGrooveFill;
    canvas.FillRect({x1, H - 9, x2, H - 4});
    canvas.Draw(ThumbX(), H - ThumbBitmap.height() - 1, ThumbBitmap);
    const long long range = (long long)Max() - Min();
    if (FFrequency <= 0) return;
    for (long long i = 1; FFrequency * i <= range; ++i) {
        const int x = int(std::trunc(double(FFrequency * i) / double(range) * W + 0.5));
        canvas.MoveTo(x, H - ThumbBitmap.height() - 8);
        canvas.LineTo(x, H - ThumbBitmap.height() - 2);
    }
}

void TTrackBarEx::paintEvent(QPaintEvent*) {
    plat::TCanvas canvas(this);
    PaintTrack(canvas);
}

void TTrackBarEx::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            setValue(value() - LineSize);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            setValue(value() + LineSize);
            break;
        case Qt::Key_PageUp:
            setValue(value() - PageSize);
            break;
        case Qt::Key_PageDown:
            setValue(value() + PageSize);
            break;
        case Qt::Key_Home:
            setValue(Min());
            break;
        case Qt::Key_End:
            setValue(Max());
            break;
        default:
            return event->ignore();
    }
    event->accept();
}

void TTrackBarEx::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / 120;
    setValue(value() - notches * LineSize);
    event->accept();
}

void TTrackBarEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return event->ignore();
    const int x = event->position().toPoint().x();
    const int thumb = ThumbX();
    if (x >= thumb && x < thumb + ThumbBitmap.width())
        FDragOffset = x - thumb;
    else
        setValue(value() + (x < thumb ? -PageSize : PageSize));
    event->accept();
}

void TTrackBarEx::mouseMoveEvent(QMouseEvent* event) {
    if (FDragOffset < 0) return event->ignore();
    setValue(PositionAtThumbX(event->position().toPoint().x() - FDragOffset));
    event->accept();
}

void TTrackBarEx::mouseReleaseEvent(QMouseEvent* event) {
    FDragOffset = -1;
    event->accept();
}

#include "platform/ScrollBox.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

#include "platform/Guard.h"

namespace plat {

namespace {

TMouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::RightButton:
            return mbRight;
        case Qt::MiddleButton:
            return mbMiddle;
        default:
            return mbLeft;
    }
}

bool ChangesExtent(QEvent::Type type) {
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide ||
           type == QEvent::ShowToParent || type == QEvent::HideToParent;
}

}  // namespace

void TControlScrollBar::SetPosition(int position) {
    FBox->UpdateScrollRange();
    FBar->setValue(position);
}

TScrollBox::TScrollBox(QWidget* parent)
    : QScrollArea(parent),
      TDragControl(this),
      HorzScrollBar(this, horizontalScrollBar()),
      VertScrollBar(this, verticalScrollBar()),
      FClient(new QWidget) {
    setWidgetResizable(false);
    setWidget(FClient);
    FClient->resize(0, 0);
    FClient->installEventFilter(this);
    setFocusPolicy(Qt::ClickFocus);
    SetColor(FColor);
}

void TScrollBox::PlaceControl(QWidget* control, int left, int top) {
    control->move(left + HorzScrollBar.Position(), top + VertScrollBar.Position());
}

QRect TScrollBox::ControlRect(const QWidget* control) const {
    return control->geometry().translated(FClient->pos());
}

void TScrollBox::ScrollInView(const QWidget* control) {
    if (!control || control->isHidden() || control->parentWidget() != FClient) return;
    const QRect r = ControlRect(control);
    if (r.left() < 0)
        HorzScrollBar.SetPosition(HorzScrollBar.Position() + r.left());
    else if (r.x() + r.width() > ClientWidth())
        HorzScrollBar.SetPosition(HorzScrollBar.Position() + std::min(r.width(), ClientWidth()) + r.x() -
                                  ClientWidth());
    if (r.top() < 0)
        VertScrollBar.SetPosition(VertScrollBar.Position() + r.top());
    else if (r.y() + r.height() > ClientHeight())
        VertScrollBar.SetPosition(VertScrollBar.Position() + std::min(r.height(), ClientHeight()) + r.y() -
                                  ClientHeight());
}

void TScrollBox::SetBorderStyle(TBorderStyle style) {
    setFrameShape(style == bsNoBorder ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TScrollBox::SetColor(TColor color) {
    FColor = color;
    for (QWidget* w : {static_cast<QWidget*>(viewport()), FClient}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, fromTColor(color));
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
}

void TScrollBox::UpdateScrollRange() {
    if (!FRangeDirty) return;
    FRangeDirty = false;
    QSize extent(0, 0);
    for (QObject* child : FClient->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isHidden()) continue;
        extent = extent.expandedTo(QSize(w->x() + w->width(), w->y() + w->height()));
    }
    FClient->resize(extent);
}

void TScrollBox::MouseDown(TMouseButton, TShiftState, int, int) {}

void TScrollBox::KeyDown(WORD&, TShiftState) {}

void TScrollBox::Resize() {}

void TScrollBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const QPoint p = event->position().toPoint();
    // A held control that ignores presses (a label) still owns the press, as on Windows.
    if (FClient->childAt(FClient->mapFrom(viewport(), p))) return;
    Guarded([&] { MouseDown(ButtonOf(event->button()), ShiftStateOf(event->modifiers()), p.x(), p.y()); });
}

void TScrollBox::keyPressEvent(QKeyEvent* event) {
    WORD key = VirtualKey(*event);
    if (key == 0) return event->ignore();
    event->accept();
    Guarded([&] { KeyDown(key, ShiftStateOf(event->modifiers())); });
}

void TScrollBox::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    Guarded([&] { Resize(); });
}

bool TScrollBox::focusNextPrevChild(bool) { return false; }

bool TScrollBox::eventFilter(QObject* watched, QEvent* event) {
    const bool childEvent = event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved;
    if (watched == FClient && childEvent) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (event->type() == QEvent::ChildAdded && child->isWidgetType()) child->installEventFilter(this);
    } else if (watched == FClient || !ChangesExtent(event->type())) {
        return QScrollArea::eventFilter(watched, event);
    }
    if (!FRangeDirty) {
        FRangeDirty = true;
        QTimer::singleShot(0, this, [this] { UpdateScrollRange(); });
    }
    return false;
}

}  // namespace plat

/*
 * Builds the scroll box on a QScrollArea whose scrolled widget is a plain client widget holding
 * the controls. The box filters events of the client and of each widget added to it. A move,
 * resize, show or hide marks the range dirty and schedules one UpdateScrollRange on the next
 * event-loop turn; that call sizes the client to the bounding extent of its visible children.
 * Setting a scroll position first runs any pending update, so the position is clamped against the
 * current range. BoxWidget routes presses and keys to the box.
 */
#include "platform/ScrollBox.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "platform/ControlWidget.h"
#include "platform/Guard.h"

namespace plat {

namespace {

// These are the events that can change a child's right or bottom edge, or whether the child counts
// toward the extent.
bool ChangesExtent(QEvent::Type type) {
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide ||
           type == QEvent::ShowToParent || type == QEvent::HideToParent;
}

}  // namespace

class TScrollBox::BoxWidget : public TWidget<QScrollArea> {
  public:
    explicit BoxWidget(TScrollBox* box) : TWidget<QScrollArea>(box) {}

  protected:
    TScrollBox* Box() const { return static_cast<TScrollBox*>(FControl); }

    void mousePressEvent(QMouseEvent* event) override {
        // A held control that ignores presses (a label) still owns the press, as on Windows.
        QWidget* client = widget();
        // childAt finds a child under the point mapped from viewport to client coordinates;
        // accepting the press there keeps it from reaching the base handler.
        if (FControl && client->childAt(client->mapFrom(viewport(), event->position().toPoint())))
            return event->accept();
        TWidget<QScrollArea>::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        WORD key = VirtualKey(*event);
        // Keys that VirtualKey maps to 0, and every key once FControl is null, are ignored, so Qt
        // passes them on to the parent widget.
        if (!FControl || key == 0) return event->ignore();
        event->accept();
        Guarded([&] { Box()->KeyDown(key, ShiftStateOf(event->modifiers())); });
    }
    // Returning false keeps Tab and Backtab from moving the focus, so they arrive in keyPressEvent
    // and from there in KeyDown.
    bool focusNextPrevChild(bool) override { return false; }
};

int TControlScrollBar::Position() const { return FBar->value(); }

// Without the update first, setValue would clamp a position beyond a stale range to the old
// maximum.
void TControlScrollBar::SetPosition(int position) {
    FBox->UpdateScrollRange();
    FBar->setValue(position);
}

void TControlScrollBar::SetTracking(bool tracking) { FBar->setTracking(tracking); }
bool TControlScrollBar::Tracking() const { return FBar->hasTracking(); }

TScrollBox::TScrollBox(TControl* parent)
    : TControl(parent, new BoxWidget(this)),
      TDragControl(this, Widget()),
      HorzScrollBar(this, static_cast<QScrollArea*>(Widget())->horizontalScrollBar()),
      VertScrollBar(this, static_cast<QScrollArea*>(Widget())->verticalScrollBar()),
      FClient(new QWidget) {
    auto* area = static_cast<QScrollArea*>(Widget());
    // The area does not stretch the client to the viewport, so the client's size is only the
    // extent that UpdateScrollRange sets, starting at 0 by 0.
    area->setWidgetResizable(false);
    area->setWidget(FClient);
    FClient->resize(0, 0);
    // Watching the client catches children as they are added; each then gets the same filter.
    FClient->installEventFilter(this);
    area->setFocusPolicy(Qt::ClickFocus);
    SetColor(clWhite);
}

void TScrollBox::PlaceControl(TControl* control, int left, int top) {
    // Client coordinates are relative to the viewport. Adding the scroll positions converts them:
    // scrolled 100 down, a top of 20 puts the control at y 120 inside the client.
    WidgetOf(control)->move(left + HorzScrollBar.Position(), top + VertScrollBar.Position());
}

TRect TScrollBox::ControlRect(const TControl* control) const {
    // The client's position is negative by the scroll amount, so it converts back: a child at y
    // 120 in a client at y -100 gives Top 20.
    const QRect r = WidgetOf(control)->geometry().translated(FClient->pos());
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

void TScrollBox::ScrollInView(const TControl* control) {
    // Controls that are hidden or held by another parent are ignored.
    if (!control || !control->Visible() || control->Parent() != this) return;
    ScrollInView(ControlRect(control));
}

void TScrollBox::ScrollInView(const TRect& r) {
    // If the left edge is out of view, scrolls left by the overhang. If the right edge overhangs,
    // the right edge is brought to the view's right, or the left edge to the view's left when the
    // rectangle is wider than the view. Example: a view 300 wide and Left 250, Right 350 give 100
    // + 250 - 300 = +50, so the rectangle then lies at 200..300.
    if (r.Left < 0)
        HorzScrollBar.SetPosition(HorzScrollBar.Position() + r.Left);
    else if (r.Right > ClientWidth())
        HorzScrollBar.SetPosition(HorzScrollBar.Position() + std::min(r.ExclusiveWidth(), ClientWidth()) +
                                  r.Left - ClientWidth());
    // The vertical direction follows the same rule with top, bottom and height.
    if (r.Top < 0)
        VertScrollBar.SetPosition(VertScrollBar.Position() + r.Top);
    else if (r.Bottom > ClientHeight())
        VertScrollBar.SetPosition(VertScrollBar.Position() + std::min(r.ExclusiveHeight(), ClientHeight()) +
                                  r.Top - ClientHeight());
}

int TScrollBox::ClientWidth() const { return static_cast<QScrollArea*>(Widget())->viewport()->width(); }
int TScrollBox::ClientHeight() const { return static_cast<QScrollArea*>(Widget())->viewport()->height(); }

void TScrollBox::SetBorderStyle(TBorderStyle style) {
    static_cast<QScrollArea*>(Widget())->setFrameShape(style == bsNoBorder ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TScrollBox::SetColor(TColor color) {
    TControl::SetColor(color);
    // Both the viewport and the client are filled, so area beyond the children's extent matches
    // the area inside it.
    for (QWidget* w : {static_cast<QScrollArea*>(Widget())->viewport(), FClient}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, fromTColor(color));
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
}

void TScrollBox::UpdateScrollRange() {
    // Only a pending change is applied, so calls with nothing marked return at once.
    if (!FRangeDirty) return;
    FRangeDirty = false;
    QSize extent(0, 0);
    for (QObject* child : FClient->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Hidden children do not count, so hiding the lowest control shrinks the range.
        if (!w || w->isHidden()) continue;
        extent = extent.expandedTo(QSize(w->x() + w->width(), w->y() + w->height()));
    }
    // The client's own resize is not a child event, so the filter returns early for it and the
    // range is not marked again.
    FClient->resize(extent);
    // Qt shows or hides the scroll bars for a new range only when the event loop next runs; the
    // toolkit shows them at once, and the client size the program reads next depends on them.
    QCoreApplication::sendPostedEvents(Widget(), QEvent::MetaCall);
}

bool TScrollBox::eventFilter(QObject* watched, QEvent* event) {
    const bool childEvent = event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved;
    // A widget added to the client gets the filter, and each addition or removal marks the range.
    if (watched == FClient && childEvent) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (event->type() == QEvent::ChildAdded && child->isWidgetType()) child->installEventFilter(this);
    } else if (watched == FClient || !ChangesExtent(event->type())) {
        return false;
    }
    // The flag makes a burst of changes queue a single update. With this as the timer's context,
    // the call is dropped if the box is destroyed first.
    if (!FRangeDirty) {
        FRangeDirty = true;
        QTimer::singleShot(0, this, [this] { UpdateScrollRange(); });
    }
    return false;
}

// Names not handled here go to TControl::SetProperty; the ones handled here return true.
bool TScrollBox::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "BorderStyle")
        SetBorderStyle(TBorderStyle(value.AsEnum({{"bsNone", bsNoBorder}, {"bsSingle", bsSingleBorder}})));
    else if (name == "HorzScrollBar.Tracking") HorzScrollBar.SetTracking(value.AsBool());
    else if (name == "VertScrollBar.Tracking") VertScrollBar.SetTracking(value.AsBool());
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

}  // namespace plat

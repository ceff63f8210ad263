#include "platform/DragManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/ControlWidget.h"
#include "platform/Guard.h"

namespace plat {

namespace {

// The drag control attached to a control whose class has none of its own; its widget owns it.
class AttachedDragControl : public QObject, public TDragControl {
  public:
    explicit AttachedDragControl(TControl* control)
        : QObject(WidgetOf(control)), TDragControl(control, WidgetOf(control)) {}
};

TDragControl* FindDragControl(QWidget* widget) {
    if (auto* own = dynamic_cast<TDragControl*>(ControlOf(widget))) return own;
    for (QObject* child : widget->children())
        if (auto* attached = dynamic_cast<AttachedDragControl*>(child)) return attached;
    return nullptr;
}

// Starts a drag when the left button goes down on a control in automatic drag mode; the press is
// then not delivered, so the control sees no click. A double click's second press counts as a
// press: the program tells double clicks apart itself.
class PressFilter : public QObject {
  public:
    explicit PressFilter(TDragControl* control) : FControl(control) {}

    bool eventFilter(QObject*, QEvent* event) override {
        const bool press =
            event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        if (!press || FControl->DragMode != dmAutomatic || Dragging()) return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        FControl->BeginDrag();
        return true;
    }

  private:
    TDragControl* FControl;
};

// Watches what happens while a start-drag handler runs: a modal window shown or the left button
// released mean the press no longer belongs to a drag.
class StartWatch : public QObject {
  public:
    StartWatch() { qApp->installEventFilter(this); }
    ~StartWatch() override { qApp->removeEventFilter(this); }

    bool Interrupted = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Interrupted = true;
                break;
            case QEvent::WindowBlocked:
                Interrupted = true;
                break;
            case QEvent::Show: {
                auto* widget = qobject_cast<QWidget*>(watched);
                if (widget && widget->isWindow() && widget->isModal()) Interrupted = true;
                break;
            }
            default:
                break;
        }
        return false;
    }
};

// The widget under a point of the screen: the topmost visible top-level window containing it,
// then its deepest child there.
QWidget* WidgetAt(QPoint global) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QWidget* window = *it;
        if (!window->isVisible() || !window->geometry().contains(global)) continue;
        QWidget* child = window->childAt(window->mapFromGlobal(global));
        return child ? child : window;
    }
    return nullptr;
}

// The nearest widget upwards from the one under the point that takes part in drag-and-drop.
TDragControl* TargetAt(QPoint global) {
    for (QWidget* w = WidgetAt(global); w; w = w->parentWidget())
        if (TDragControl* control = FindDragControl(w)) return control;
    return nullptr;
}

// The one drag in progress: follows the mouse through an application event filter.
class Drag : public QObject {
  public:
    explicit Drag(TDragControl* source)
        : FSource(source), FSourceObject(source->Sender()), FSourceWidget(source->DragWidget()) {
        FHadCursor = FSourceWidget->testAttribute(Qt::WA_SetCursor);
        FOldCursor = FSourceWidget->cursor();
        FSourceWidget->setCursor(Qt::ForbiddenCursor);
        qApp->installEventFilter(this);
    }

    ~Drag() override {
        qApp->removeEventFilter(this);
        if (!FSourceWidget) return;
        if (FHadCursor)
            FSourceWidget->setCursor(FOldCursor);
        else
            FSourceWidget->unsetCursor();
    }

    // A control going away takes no further part in the drag.
    void Forget(const TDragControl* control) {
        if (FSource == control) FSource = nullptr;
        if (FTarget == control) {
            FTarget = nullptr;
            FAccepted = false;
        }
    }

    bool eventFilter(QObject*, QEvent* event) override;

  private:
    void MoveTo(QPoint global);
    void Finish(QPoint global, bool drop);

    TDragControl* FSource;
    QPointer<TObject> FSourceObject;
    QPointer<QWidget> FSourceWidget;
    TDragControl* FTarget = nullptr;
    bool FAccepted = false;
    bool FHadCursor = false;
    QCursor FOldCursor;
};

std::unique_ptr<Drag> gDrag;

bool Drag::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            MoveTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
            Finish(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), true);
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
            Finish(QPoint(), false);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            return false;
    }
}

void Drag::MoveTo(QPoint global) {
    TDragControl* target = TargetAt(global);
    TObject* source = FSourceObject.data();
    if (FTarget && FTarget != target) {
        TDragControl* old = FTarget;
        const QPoint p = old->DragWidget()->mapFromGlobal(global);
        bool accept = false;
        Guarded([&] { old->DragOver(source, p.x(), p.y(), dsDragLeave, accept); });
    }
    const TDragState state = FTarget == target ? dsDragMove : dsDragEnter;
    FTarget = target;
    FAccepted = false;
    if (!target) return;
    const QPoint p = target->DragWidget()->mapFromGlobal(global);
    bool accept = false;
    Guarded([&] { target->DragOver(source, p.x(), p.y(), state, accept); });
    if (FTarget != target) return;  // the target went away while it was asked
    FAccepted = accept;
    if (FSourceWidget) FSourceWidget->setCursor(accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void Drag::Finish(QPoint global, bool drop) {
    if (drop) MoveTo(global);
    TDragControl* target = drop && FAccepted ? FTarget : nullptr;
    QPointer<TObject> targetObject = target ? target->Sender() : nullptr;
    QPoint p;
    if (target) {
        p = target->DragWidget()->mapFromGlobal(global);
        Guarded([&] { target->DragDrop(FSourceObject.data(), p.x(), p.y()); });
    }
    TDragControl* source = FSource;
    std::unique_ptr<Drag> self = std::move(gDrag);  // the drag is over before anyone is told
    if (source) Guarded([&] { source->DoEndDrag(targetObject.data(), p.x(), p.y()); });
}

}  // namespace

TDragControl::TDragControl(TObject* sender, QWidget* widget)
    : FSender(sender), FWidget(widget), FPressFilter(std::make_unique<PressFilter>(this)) {
    FWidget->installEventFilter(FPressFilter.get());
}

TDragControl::~TDragControl() {
    if (gDrag) gDrag->Forget(this);
}

void TDragControl::DoStartDrag(TDragObject*& DragObject) {
    if (OnStartDrag) OnStartDrag(FSender, DragObject);
}

void TDragControl::DoEndDrag(TObject* Target, int X, int Y) {
    if (OnEndDrag) OnEndDrag(FSender, Target, X, Y);
}

void TDragControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    Accept = false;
    if (!OnDragOver) return;
    Accept = true;
    OnDragOver(FSender, Source, X, Y, State, Accept);
}

void TDragControl::DragDrop(TObject* Source, int X, int Y) {
    if (OnDragDrop) OnDragDrop(FSender, Source, X, Y);
}

void TDragControl::BeginDrag() {
    if (gDrag) return;
    QPointer<QWidget> self = FWidget;
    TDragObject* dragObject = nullptr;
    bool interrupted = false;
    FRefused = false;
    {
        StartWatch watch;
        Guarded([&] { DoStartDrag(dragObject); });
        interrupted = watch.Interrupted;
    }
    if (!self) return;  // the handler destroyed the control: there is nothing left to drag
    if (interrupted || FRefused) {
        Guarded([&] { DoEndDrag(nullptr, 0, 0); });
        return;
    }
    gDrag = std::make_unique<Drag>(this);
}

TDragControl& DragControlOf(TControl* control) {
    if (TDragControl* found = FindDragControl(WidgetOf(control))) return *found;
    return *new AttachedDragControl(control);  // owned by the control's widget
}

bool Dragging() { return gDrag != nullptr; }

}  // namespace plat

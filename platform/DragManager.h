#pragma once
// The toolkit's in-process drag-and-drop, without QDrag (which runs its own event loop for drags
// between processes and does not work off-screen):
// - a control whose DragMode is dmAutomatic starts a drag when the left button goes down on it:
//   its start-drag handling runs at once and the press is not delivered as a click;
// - while the mouse moves, the drag control under the pointer (the nearest widget upwards that
//   has drag handling) is asked DragOver; the source shows the drag or the no-drop cursor;
// - on release DragDrop runs on that control when it accepted; the source's end-drag handling
//   always runs, with the target (null when refused or cancelled) and the target's coordinates;
// - Esc cancels the drag.
// No drag starts when the start-drag handling opened a modal window, refused the drag (RefuseDrag)
// or the button was released meanwhile: the end-drag handling then runs at once with no target.
// Every handler runs inside the exception guard.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/Control.h"

class QWidget;

namespace plat {

enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// What a drag carries: the control it started from.
struct TDragObject {
    QPointer<TObject> Control;
};

using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;

// The drag-and-drop side of a control. A control class of the layer derives from it; any other
// control gets one attached with DragControlOf. Events name the control as Sender and Source.
class TDragControl {
  public:
    TDragControl(TObject* sender, QWidget* widget);
    virtual ~TDragControl();
    TDragControl(const TDragControl&) = delete;
    TDragControl& operator=(const TDragControl&) = delete;

    QWidget* DragWidget() const { return FWidget; }
    TObject* Sender() const { return FSender; }

    TDragMode DragMode = dmManual;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;

    // The toolkit's dynamic handlers. By default they fire the events; without an OnDragOver
    // handler a control refuses every drop.
    virtual void DoStartDrag(TDragObject*& DragObject);
    virtual void DoEndDrag(TObject* Target, int X, int Y);
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);

    // Starts a drag from this control now (what a press does in automatic mode).
    void BeginDrag();
    // Called by the start-drag handling: this press starts no drag (what the control would drag
    // went away); the end-drag handling runs at once with no target.
    void RefuseDrag() { FRefused = true; }

  private:
    TObject* FSender;
    QWidget* FWidget;
    std::unique_ptr<QObject> FPressFilter;
    bool FRefused = false;
};

// The drag control of a control: the control itself when its class derives from TDragControl,
// else one attached to it on first use (freed with the control).
TDragControl& DragControlOf(TControl* control);

// True while a drag is in progress.
bool Dragging();

}  // namespace plat

/*
 * Drives the drag manager with synthetic mouse and key events on a form. The form holds a
 * draggable picture and a target panel that contains a child panel. Each source and target
 * callback appends to a log string, and the tests compare that log exactly. The tests cover an
 * automatic drag, a refused drop, cancelling with Escape, manual mode, and sources that are
 * released or destroyed while a drag starts or runs.
 */
#include "platform/DragManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>
#include <string>

#include "platform/BitmapImage.h"
#include "platform/ControlWidget.h"
#include "platform/ExtCtrls.h"
#include "platform/Form.h"

using namespace plat;

namespace {

void SendMouse(TControl* control, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    QWidget* widget = WidgetOf(control);
    // The event's button is always the left one. The held buttons are passed separately, so a
    // release is sent with NoButton.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A window with a picture that starts drags and a target panel holding a panel of its own.
struct Scene {
    Scene() {
        window->SetClientSize(300, 200);
        source = new TBitmapImage(window.get());
        source->SetBounds(10, 10, 50, 50);
        source->DragMode = dmAutomatic;
        target = new TPanel(window.get());
        target->SetBounds(100, 10, 150, 150);
        inner = new TPanel(target);
        inner->SetBounds(20, 30, 40, 40);
        window->Show();
        // Lets the shown window's pending events run before the tests send input.
        QApplication::processEvents();

        source->OnStartDrag = [this](TObject*, TDragObject*&) { log += "start;"; };
        // The log reads "end target x,y", "end other x,y" or "end none x,y", depending on where
        // the drag ended.
        source->OnEndDrag = [this](TObject*, TObject* to, int x, int y) {
            log += "end " +
                   std::string(to == target ? "target"
                               : to         ? "other"
                                            : "none") +
                   " " + std::to_string(x) + "," + std::to_string(y) + ";";
        };
        source->OnClick = [this](TObject*) { log += "click;"; };
        // Only the target has drop handlers. Drags over the inner panel are reported to the target
        // in the target's coordinates.
        TDragControl& drop = DragControlOf(target);
        drop.OnDragOver = [this](TObject*, TObject* from, int x, int y, TDragState state, bool& accept) {
            EXPECT_EQ(from, source);
            log +=
                "over" + std::to_string(int(state)) + " " + std::to_string(x) + "," + std::to_string(y) + ";";
            // The refusal test flips this flag, so the drag-over handler refuses the drop.
            accept = accepting;
        };
        drop.OnDragDrop = [this](TObject*, TObject*, int x, int y) {
            log += "drop " + std::to_string(x) + "," + std::to_string(y) + ";";
        };
    }

    std::unique_ptr<TForm> window = std::make_unique<TForm>();
    TBitmapImage* source;
    TPanel* target;
    TPanel* inner;
    bool accepting = true;
    std::string log;
};

}  // namespace

TEST(DragManager, AutomaticDragReportsOverDropAndEnd) {
    Scene s;
    SendMouse(s.source, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    // Pressing on a dmAutomatic control starts the drag at once, without any movement.
    EXPECT_TRUE(Dragging());
    // Source (95, 5) is form (105, 15), which is (5, 5) inside the target at (100, 10). State 0 is
    // the first over.
    SendMouse(s.source, QEvent::MouseMove, {95, 5}, Qt::LeftButton);  // over the target at (5, 5)
    // Inner (1, 1) is target (21, 31), because inner sits at (20, 30). The release reports one
    // more over, state 2, before the drop.
    SendMouse(s.inner, QEvent::MouseMove, {1, 1}, Qt::LeftButton);    // the child belongs to the target
    SendMouse(s.inner, QEvent::MouseButtonRelease, {1, 1}, Qt::NoButton);
    EXPECT_FALSE(Dragging());
    EXPECT_EQ(s.log, "start;over0 5,5;over2 21,31;over2 21,31;drop 21,31;end target 21,31;");
}

TEST(DragManager, RefusedDropEndsWithoutTarget) {
    Scene s;
    s.accepting = false;
    SendMouse(s.source, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    SendMouse(s.target, QEvent::MouseMove, {5, 5}, Qt::LeftButton);
    // A refused drop shows the forbidden cursor on the source.
    EXPECT_EQ(WidgetOf(s.source)->cursor().shape(), Qt::ForbiddenCursor);
    SendMouse(s.source, QEvent::MouseMove, {5, 5}, Qt::LeftButton);  // leaves the target
    SendMouse(s.source, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    // Source (5, 5) is target (-85, 5), reported as state 1 when the drag leaves. A drag that ends
    // with no target reports 0,0.
    EXPECT_EQ(s.log, "start;over0 5,5;over1 -85,5;end none 0,0;");
    EXPECT_NE(WidgetOf(s.source)->cursor().shape(), Qt::ForbiddenCursor);
}

TEST(DragManager, EscapeCancelsTheDrag) {
    Scene s;
    SendMouse(s.source, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    SendMouse(s.target, QEvent::MouseMove, {5, 5}, Qt::LeftButton);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(s.source), &esc);
    EXPECT_FALSE(Dragging());
    SendMouse(s.target, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    // After Escape the later release reports nothing more.
    EXPECT_EQ(s.log, "start;over0 5,5;end none 0,0;");
}

TEST(DragManager, ManualModeClicksInsteadOfDragging) {
    Scene s;
    s.source->DragMode = dmManual;
    SendMouse(s.source, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    EXPECT_FALSE(Dragging());
    SendMouse(s.source, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    EXPECT_EQ(s.log, "click;");
}

TEST(DragManager, ReleaseDuringTheStartHandlerStartsNoDrag) {
    Scene s;
    s.source->OnStartDrag = [&](TObject*, TDragObject*&) {
        s.log += "start;";
        // The release arrives while the start handler is still running, so the drag ends at once
        // with no target.
        SendMouse(s.source, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    };
    SendMouse(s.source, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    EXPECT_FALSE(Dragging());
    EXPECT_EQ(s.log, "start;end none 0,0;");
}

TEST(DragManager, SourceDestroyedByTheStartHandlerStartsNoDrag) {
    Scene s;
    // The source deletes itself in its own start handler, and the drag must not begin.
    s.source->OnStartDrag = [&](TObject*, TDragObject*&) { delete s.source; };
    SendMouse(s.source, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    EXPECT_FALSE(Dragging());
}

TEST(DragManager, SourceDestroyedDuringTheDragIsNotUsed) {
    Scene s;
    bool sourceGone = false;
    DragControlOf(s.target).OnDragOver = [&](TObject*, TObject* from, int, int, TDragState, bool& accept) {
        // The target then sees a null source. The log shows the drop but no end, since the deleted
        // source's end handler is never called.
        sourceGone = from == nullptr;
        accept = true;
    };
    SendMouse(s.source, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    ASSERT_TRUE(Dragging());
    delete s.source;
    SendMouse(s.target, QEvent::MouseMove, {5, 5}, Qt::LeftButton);
    SendMouse(s.target, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    EXPECT_TRUE(sourceGone);
    EXPECT_FALSE(Dragging());
    EXPECT_EQ(s.log, "start;drop 5,5;");
}

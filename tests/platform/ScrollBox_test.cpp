/*
 * Exercises TScrollBox inside a shown 200x100 form. Each test builds a Window fixture, places
 * TLabel children through PlaceControl, then checks the scroll range, scroll bar visibility,
 * client size, control coordinates and ScrollInView positions. It also checks which mouse and key
 * input reaches the box's own handlers. RecordingBox overrides MouseDown and KeyDown to append to
 * Log, so a test can compare the whole Log string against the exact sequence of events it expects.
 */
#include "platform/ScrollBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>
#include <string>

#include "platform/ControlWidget.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"

using namespace plat;

namespace {

// A scroll box that records what reaches its dynamic handlers.
class RecordingBox : public TScrollBox {
  public:
    using TScrollBox::TScrollBox;
    // Every entry ends with a semicolon, so an exact string comparison also catches any extra or
    // missing event.
    std::string Log;

  protected:
    void MouseDown(TMouseButton, TShiftState, int X, int Y) override {
        Log += "down " + std::to_string(X) + "," + std::to_string(Y) + ";";
    }
    // Records the key code the box hands to KeyDown as a decimal number.
    void KeyDown(WORD& Key, TShiftState) override { Log += "key " + std::to_string(Key) + ";"; }
};

// The box fills the form's client area with no border, so its client size starts at exactly
// 200x100. processEvents lets the show take effect before any test measures sizes.
struct Window {
    Window() {
        window->SetClientSize(200, 100);
        box = new RecordingBox(window.get());
        box->SetBorderStyle(bsNoBorder);
        box->SetBounds(0, 0, 200, 100);
        window->Show();
        QApplication::processEvents();
    }
    TLabel* AddChild(int left, int top, int width, int height) {
        auto* child = new TLabel(box);
        // The size is set at the origin and the position is left to PlaceControl, which takes it
        // in client coordinates, that is, relative to the current scroll position.
        child->SetBounds(0, 0, width, height);
        box->PlaceControl(child, left, top);
        return child;
    }
    // Treats the box's widget as a QScrollArea; a press on its viewport stands for a press on the
    // box's empty area.
    QWidget* Viewport() const { return static_cast<QScrollArea*>(WidgetOf(box))->viewport(); }
    std::unique_ptr<TForm> window = std::make_unique<TForm>();
    RecordingBox* box;
};

void Press(QWidget* widget, QPoint pos) {
    // sendEvent delivers synchronously, so the handler has already run when Press returns.
    QMouseEvent event(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

TEST(ScrollBox, RangeFollowsTheHeldControls) {
    Window w;
    TLabel* child = w.AddChild(0, 300, 50, 50);
    // Positions past the range are clamped: the child ends at 300+50=350, so the largest position
    // is 350 minus the client height.
    w.box->VertScrollBar.SetPosition(1000);
    EXPECT_EQ(w.box->VertScrollBar.Position(), 350 - w.box->ClientHeight());
    child->Hide();
    // A hidden control no longer counts toward the range, so the same request now clamps to 0.
    w.box->VertScrollBar.SetPosition(1000);
    EXPECT_EQ(w.box->VertScrollBar.Position(), 0);
}

// The scroll bars come and go with the range at once, not at the next turn of the event loop:
// the client size the program reads right after placing a large control already allows for them.
TEST(ScrollBox, ScrollBarsShowAtOnceWhenTheHeldControlsOutgrowTheBox) {
    Window w;
    auto* area = static_cast<QScrollArea*>(WidgetOf(w.box));
    ASSERT_EQ(w.box->ClientWidth(), 200);
    ASSERT_EQ(w.box->ClientHeight(), 100);
    TLabel* child = w.AddChild(0, 0, 500, 300);
    // Called directly, without running the event loop, so the visibility and client-size checks
    // see the result of this call alone.
    w.box->UpdateScrollRange();
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(w.box->ClientWidth(), 200 - area->verticalScrollBar()->width());
    EXPECT_EQ(w.box->ClientHeight(), 100 - area->horizontalScrollBar()->height());
    child->Hide();
    w.box->UpdateScrollRange();
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(w.box->ClientWidth(), 200);
    EXPECT_EQ(w.box->ClientHeight(), 100);
}

TEST(ScrollBox, ControlsArePlacedInClientCoordinates) {
    Window w;
    w.AddChild(0, 400, 10, 10);
    // The second child is placed while the view is scrolled down by 100, so client position 20
    // means content position 120.
    w.box->VertScrollBar.SetPosition(100);
    TLabel* child = w.AddChild(10, 20, 30, 30);
    const auto rect = [&] {
        const TRect r = w.box->ControlRect(child);
        return QRect(r.Left, r.Top, r.ExclusiveWidth(), r.ExclusiveHeight());
    };
    EXPECT_EQ(rect(), QRect(10, 20, 30, 30));
    w.box->VertScrollBar.SetPosition(0);
    EXPECT_EQ(rect(), QRect(10, 120, 30, 30));
}

TEST(ScrollBox, ScrollInViewMovesAsLittleAsNeeded) {
    struct Case {
        int start, top, height, expected;
    };
    // Below: bottom edge to the bottom; above: top edge to the top; visible: no move; taller
    // than the client area: its top to the top.
    const Case cases[] = {{0, 150, 30, 80}, {200, 50, 30, 50}, {0, 20, 30, 0}, {0, 150, 300, 150}};
    // Client height is 100. First case: bottom 150+30=180, so the position becomes 180-100=80.
    // Second: top 50 is above position 200, so it becomes 50. Third: 20..50 is already visible
    // from 0. Fourth: the 300-high child is taller than the client area, so its top 150 is used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        Window w;
        // A spacer control at 600 makes the range large enough that no expected position is
        // clamped.
        w.AddChild(0, 600, 10, 10);
        TLabel* child = w.AddChild(0, c.top, 30, c.height);
        w.box->VertScrollBar.SetPosition(c.start);
        w.box->ScrollInView(child);
        EXPECT_EQ(w.box->VertScrollBar.Position(), c.expected);
    }
}

TEST(ScrollBox, PressesOnTheEmptyAreaReachMouseDown) {
    Window w;
    TLabel* child = w.AddChild(50, 10, 40, 20);
    w.box->VertScrollBar.SetPosition(0);
    // The press position on the viewport reaches MouseDown unchanged, as 5,7.
    Press(w.Viewport(), QPoint(5, 7));
    Press(WidgetOf(child), QPoint(3, 3));  // the label's press is the label's, not the empty area's
    EXPECT_EQ(w.box->Log, "down 5,7;");
}

TEST(ScrollBox, ArrowsAndTabReachKeyDownInsteadOfScrollingOrMovingFocus) {
    Window w;
    // The spacer gives the box a scroll range, so any key that scrolled would move the position
    // off 0.
    w.AddChild(0, 600, 10, 10);
    w.box->SetFocus();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Tab}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(WidgetOf(w.box), &event);
    }
    EXPECT_EQ(w.box->Log, "key 40;key 35;key 9;");
    EXPECT_EQ(w.box->VertScrollBar.Position(), 0);
}

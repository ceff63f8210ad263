/*
 * Tests of TForm's window behaviour: modal results, close queries, key preview, exception
 * reporting, painting, refreshing, window flags and placement. Each test builds one or more forms
 * and reaches the underlying QWidget through WidgetOf. It drives that widget with Qt calls,
 * synchronous key events or zero-delay timers, then checks the form's results, its handlers'
 * effects and the widget's state. KeyCounter and SendKey are shared by the key tests. SendKey
 * delivers a press to a control, and KeyCounter counts it and passes it on so that any handling
 * above the control still gets it.
 */
#include "platform/Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "platform/MessageBox.h"

using namespace plat;

namespace {

// A control that counts the keys it is given and passes them on to its parent.
class KeyCounter : public QWidget {
  public:
    using QWidget::QWidget;
    // Counts every press delivered to this control, including those it passes on, so a test can
    // tell whether the form consumed a key before it arrived.
    int Keys = 0;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++Keys;
        // An ignored event is marked unhandled, so Qt passes it on to the parent widget.
        event->ignore();
    }
};

void SendKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    // sendEvent delivers at once, without the event loop, so counters can be checked straight
    // after the call.
    QCoreApplication::sendEvent(&target, &event);
}

}  // namespace

TEST(Form, ShowModalReturnsTheResultSet) {
    TForm form;
    // ShowModal blocks in its own event loop, so the result has to be set from a timer that fires
    // inside that loop; setting it ends the loop and hides the form.
    QTimer::singleShot(0, [&] { form.SetModalResult(mrOk); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_FALSE(WidgetOf(&form)->isVisible());
}

TEST(Form, ClosingWithoutAResultGivesCancel) {
    TForm form;
    // No modal result was set before the close, so ShowModal reports mrCancel.
    QTimer::singleShot(0, [&] { form.Close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(WidgetOf(&form)->isVisible());
}

TEST(Form, CloseQueryCanRefuseAndCloseCanDoNothing) {
    TForm form;
    bool allow = false;
    int closes = 0;
    form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
    form.OnClose = [&](TObject*, TCloseAction& action) {
        ++closes;
        action = caNone;
    };
    WidgetOf(&form)->show();
    // OnCloseQuery refuses, so close() fails and OnClose is never reached.
    EXPECT_FALSE(WidgetOf(&form)->close());
    EXPECT_EQ(closes, 0);
    allow = true;
    // The query now allows the close, but OnClose answers caNone: close() still fails, though the
    // handler ran once and the window stays shown.
    EXPECT_FALSE(WidgetOf(&form)->close());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(WidgetOf(&form)->isVisible());
    form.OnClose = nullptr;
    // Without an OnClose handler, the allowed close goes through.
    EXPECT_TRUE(WidgetOf(&form)->close());
}

TEST(Form, KeyPreviewSeesKeysFirstAndZeroConsumes) {
    TForm form;
    auto* control = new KeyCounter(WidgetOf(&form));
    std::vector<WORD> seen;
    form.OnKeyDown = [&](TObject*, WORD& key, TShiftState shift) {
        seen.push_back(key);
        // Zeroing the key consumes it so the control never gets it; Ctrl+Escape is kept and passed
        // on.
        if (key == VK_ESCAPE && !shift.Contains(ssCtrl)) key = 0;
    };
    SendKey(*control, Qt::Key_A);
    EXPECT_TRUE(seen.empty());  // key preview is off
    EXPECT_EQ(control->Keys, 1);
    form.SetKeyPreview(true);
    SendKey(*control, Qt::Key_Escape);
    // Keys stays at 1 because the plain Escape was zeroed in OnKeyDown and never reached the
    // control.
    EXPECT_EQ(control->Keys, 1);  // consumed by the form
    SendKey(*control, Qt::Key_Escape, Qt::ControlModifier);
    SendKey(*control, Qt::Key_F1);
    // 3 = the A sent before preview was on, plus Ctrl+Escape and F1; the A is also missing from
    // seen because the form did not preview it.
    EXPECT_EQ(control->Keys, 3);  // each passed on exactly once
    EXPECT_EQ(seen, (std::vector<WORD>{VK_ESCAPE, VK_ESCAPE, VK_F1}));
}

TEST(Form, KeysOfOtherWindowsAreNotPreviewed) {
    TForm form, other;
    auto* control = new KeyCounter(WidgetOf(&other));
    int previews = 0;
    form.SetKeyPreview(true);
    form.OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++previews; };
    // The key goes to a control of the other form, so only that form's window handles it and the
    // previewing form sees nothing.
    SendKey(*control, Qt::Key_Escape);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(control->Keys, 1);
}

TEST(Form, HandlerExceptionsEndInTheExceptionBox) {
    // The application title is expected as the caption of the error box.
    Application()->SetTitle("Orvelle 1.1");
    MessageBoxScript script;
    TForm form;
    form.OnShow = [](TObject*) { throw std::runtime_error("Brak pliku"); };
    // The hourglass is set first, so the recorded cursor of the box shows whether it was reset
    // before the box appeared.
    SetScreenCursor(crHourGlass);
    WidgetOf(&form)->show();
    WidgetOf(&form)->hide();
    // A thrown value that is not a std::exception still gives a box, but its text is empty.
    form.OnShow = [](TObject*) { throw 42; };
    WidgetOf(&form)->show();
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].Text, "Brak pliku.");  // the toolkit adds the full stop
    EXPECT_EQ(script.Boxes()[0].Caption, "Orvelle 1.1");
    EXPECT_EQ(script.Boxes()[0].Flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(script.Boxes()[0].Cursor, crDefault);  // the guard ended the hourglass
    EXPECT_EQ(script.Boxes()[1].Text, "");
    EXPECT_EQ(ScreenCursor(), crDefault);
}

TEST(Form, ClientSizeColourAndPaintEvent) {
    TForm form;
    form.SetClientSize(120, 50);
    // Colours are written as 0x00BBGGRR: 0x00FF00 is green and 0x0000FF becomes QColor(255, 0, 0),
    // red.
    form.SetColor(0x00FF00);
    form.OnPaint = [&](TObject*) {
        form.Canvas()->Brush.Color = 0x0000FF;
        form.Canvas()->FillRect({0, 0, 10, 10});
    };
    // grab() renders the widget off screen, which runs OnPaint without showing the form.
    const QImage picture = WidgetOf(&form)->grab().toImage();
    EXPECT_EQ(picture.size(), QSize(120, 50));
    // (5, 5) lies inside the 10×10 rectangle filled in OnPaint; (50, 30) lies outside it and shows
    // the form's colour.
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(50, 30), QColor(0, 255, 0));
    // The canvas exists only while a paint runs.
    EXPECT_EQ(form.Canvas(), nullptr);
}

TEST(Form, RefreshNowPaintsAtOnce) {
    TForm form;
    int paints = 0;
    form.OnPaint = [&](TObject*) { ++paints; };
    WidgetOf(&form)->show();
    // Flushes the paint queued by show(), so `before` already counts it.
    QCoreApplication::processEvents();
    const int before = paints;
    form.RefreshNow();
    // RefreshNow paints synchronously: the count grows with no event processing in between.
    EXPECT_EQ(paints, before + 1);
}

// A paced refresh of a hidden window does nothing, not even run the events waiting (the progress
// window is made a photo before it shows); shown, it lets them run.
TEST(Form, APacedRefreshOfAHiddenWindowDoesNothing) {
    TForm form;
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    form.RefreshAtPace(true);
    EXPECT_FALSE(ran);
    WidgetOf(&form)->show();
    form.RefreshAtPace(true);
    EXPECT_TRUE(ran);
}

TEST(Form, BorderAndFormStylesGiveTheWindowFlags) {
    TForm form;
    form.SetFormStyle(fsStayOnTop);
    form.SetBorderStyle(bsToolWindow);
    // bsToolWindow gives a Qt::Tool window, and the stay-on-top hint set earlier survives the
    // border change.
    EXPECT_EQ(WidgetOf(&form)->windowType(), Qt::Tool);
    EXPECT_TRUE(WidgetOf(&form)->windowFlags() & Qt::WindowStaysOnTopHint);  // kept across border changes
    form.SetBorderStyle(bsNone);
    EXPECT_TRUE(WidgetOf(&form)->windowFlags() & Qt::FramelessWindowHint);
    form.SetFormStyle(fsNormal);
    EXPECT_FALSE(WidgetOf(&form)->windowFlags() & Qt::WindowStaysOnTopHint);
}

// A caption with a close button unless the border icons leave out the system menu, whichever of
// the two properties comes first.
TEST(Form, BorderIconsWithoutTheSystemMenuLeaveNoCloseButton) {
    struct Case {
        TFormBorderStyle style;
        TBorderIcons icons;
        bool iconsFirst;
        bool closeButton;
    };
    // Each row gives the border style, the icons, whether the icons are set before the style, and
    // whether a close button is expected; bsSizeable with only biMinimize lacks the system menu,
    // so it loses the button.
    const Case cases[] = {
        {bsDialog, 0, false, false},
        {bsDialog, 0, true, false},
        {bsDialog, biSystemMenu, false, true},
        {bsSizeable, biMinimize, false, false},
        {bsToolWindow, biSystemMenu | biMaximize, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.icons) +
                     (c.iconsFirst ? " icons first" : ""));
        TForm form;
        form.SetFormStyle(fsStayOnTop);
        if (c.iconsFirst) form.SetBorderIcons(c.icons);
        form.SetBorderStyle(c.style);
        if (!c.iconsFirst) form.SetBorderIcons(c.icons);
        const Qt::WindowFlags flags = WidgetOf(&form)->windowFlags();
        // Qt gives an uncustomized caption every button; a customized one only those asked for.
        const bool customized = flags & Qt::CustomizeWindowHint;
        EXPECT_EQ(customized, !c.closeButton);
        if (customized) {
            EXPECT_TRUE(flags & Qt::WindowTitleHint);  // the caption stays
            EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
        }
        EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    }
}

TEST(Form, PlacedBesideAnotherWindowOrCentred) {
    TForm main, chooser;
    WidgetOf(&main)->setGeometry(100, 50, 300, 200);
    chooser.SetClientSize(200, 100);  // the screen has room for it on the right
    chooser.MoveBeside(main, {}, {&main});
    // The chooser's frame should touch the right edge of main's frame and share its top: main's
    // frame right + 1, top.
    EXPECT_EQ(WidgetOf(&chooser)->pos(), QPoint(WidgetOf(&main)->frameGeometry().right() + 1, WidgetOf(&main)->frameGeometry().top()));
    TForm centred;
    centred.SetClientSize(200, 100);
    centred.SetPosition(poScreenCenter);
    WidgetOf(&centred)->show();
    const QPoint offCentre =
        WidgetOf(&centred)->frameGeometry().center() - WidgetOf(&centred)->screen()->availableGeometry().center();
    // Centring divides odd sizes, so a one-pixel rounding difference is allowed.
    EXPECT_LE(offCentre.manhattanLength(), 1);
}

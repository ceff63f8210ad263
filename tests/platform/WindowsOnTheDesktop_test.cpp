// Windows as a desktop shows them: a chooser placed beside its main window, a window maximised,
// Esc on a dialog's cancel button, and controls that look disabled exactly when they are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <functional>
#include <memory>

#include "platform/ControlWidget.h"
#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"
#include "support/Render.h"
#include "support/TextShade.h"
#include "tests/support/EventWait.h"

using namespace plat;
using testsupport::DarkestIn;

namespace {

QRect ScreenArea() { return QApplication::primaryScreen()->availableGeometry(); }

void PressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

}  // namespace

TEST(WindowsOnTheDesktop, TheChooserGoesRightOfTheMainWindowElseLeftElseWhereItCoversLeastOfTheField) {
    const QRect screen = ScreenArea();
    struct Case {
        const char* what;
        QRect main;       // the main window's frame
        QRect field;      // the part of it to keep clear, in its client area
        QPoint expected;  // the chooser's frame, top-left
    };
    const QSize chooser(420, 182);
    const Case cases[] = {
        {"room on the right", {20, 80, 300, 400}, {100, 0, 200, 400}, {320, 80}},
        {"room on the left only",
         {screen.right() - 299, 80, 300, 400},
         {100, 0, 200, 400},
         {screen.right() - 299 - 420, 80}},
        // No room beside it: below the field, which it then covers nothing of.
        {"room below the field", {100, 80, 600, 500}, {300, 0, 300, 500}, {380, 580}},
        // A main window over the whole screen: the chooser goes over the thumbnails, left of
        // the edit field, rather than over the photo.
        {"a maximised main window",
         screen,
         {500, 0, screen.width() - 500, screen.height()},
         {screen.left() + 500 - 420, screen.top()}},
        // Near the bottom of the screen the chooser rises so as to stay on it.
        {"low on the screen",
         {20, screen.bottom() - 99, 300, 100},
         {100, 0, 200, 100},
         {320, screen.bottom() + 1 - 182}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm main, formats;
        formats.SetBorderStyle(bsNone);  // frame and client are one here
        formats.SetClientSize(chooser.width(), chooser.height());
        main.SetBorderStyle(bsNone);
        main.SetBounds(c.main.left(), c.main.top(), c.main.width(), c.main.height());
        auto* field = new TPanel(&main);
        field->SetBounds(c.field.left(), c.field.top(), c.field.width(), c.field.height());
        WidgetOf(&main)->show();
        formats.SetPosition(poScreenCenter);  // as the chooser's layout says
        formats.MoveBeside(main, *field);
        WidgetOf(&formats)->show();
        QApplication::processEvents();
        const QRect placed = WidgetOf(&formats)->frameGeometry();
        EXPECT_EQ(placed.topLeft(), c.expected);
        EXPECT_TRUE(screen.contains(placed));
        const QRect fieldOnScreen(WidgetOf(field)->mapToGlobal(QPoint(0, 0)), WidgetOf(field)->size());
        EXPECT_FALSE(placed.intersects(fieldOnScreen));
    }
}

TEST(WindowsOnTheDesktop, AMaximisedWindowFillsTheWorkAreaAndKeepsItsCaption) {
    TForm send;
    send.SetClientSize(894, 560);
    send.OnShow = [&](TObject*) { send.Maximize(); };
    send.Show();
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return WidgetOf(&send)->frameGeometry().size() == ScreenArea().size(); }));
    EXPECT_TRUE(WidgetOf(&send)->isMaximized());
    EXPECT_EQ(WidgetOf(&send)->frameGeometry(), ScreenArea());
}

TEST(WindowsOnTheDesktop, EscThatNoControlTakesPressesTheCancelButton) {
    TForm picker;
    auto* ok = new TButton(&picker);
    auto* cancel = new TButton(&picker);
    auto* edit = new TEdit(&picker);
    cancel->SetTop(40);
    edit->SetTop(80);
    int cancels = 0;
    cancel->OnClick = [&](TObject*) { ++cancels; };
    picker.Show();

    struct Case {
        const char* what;
        std::function<void()> before;
        QWidget* focus;
        int expected;
    };
    const Case cases[] = {
        {"no cancel button", [] {}, WidgetOf(ok), 0},
        {"focus on OK", [&] { picker.SetCancelButton(cancel); }, WidgetOf(ok), 1},
        {"focus in an edit", [] {}, WidgetOf(edit), 1},
        {"cancel button disabled", [&] { cancel->SetEnabled(false); }, WidgetOf(ok), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cancels = 0;
        c.before();
        PressKey(c.focus, Qt::Key_Escape);
        EXPECT_EQ(cancels, c.expected);
    }
    // Other keys are not the cancel button's.
    cancel->SetEnabled(true);
    cancels = 0;
    PressKey(WidgetOf(ok), Qt::Key_F2);
    EXPECT_EQ(cancels, 0);
}

// Each control is rendered enabled and disabled, in the black of the windows' fonts and in the
// dark grey of the order frames: disabled text is lighter than enabled text, and enabled text
// keeps its font's colour.
TEST(WindowsOnTheDesktop, DisabledControlsLookDisabledAndEnabledOnesEnabled) {
    struct Case {
        const char* what;
        std::function<TControl*(TForm&)> make;
        QRect text;  // where the control draws its text
    };
    const Case cases[] = {
        {"button",
         [](TForm& f) {
             auto* b = new TButton(&f);
             b->SetCaption("Przykład");
             return b;
         },
         {8, 6, 84, 14}},
        {"drop-down list",
         [](TForm& f) {
             auto* c = new TComboBox(&f);
             c->SetItems({"dopasowane"});
             c->SetItemIndex(0);
             return c;
         },
         {4, 4, 60, 14}},
        {"check box",
         [](TForm& f) {
             auto* c = new TCheckBox(&f);
             c->SetCaption("Przytnij zdjęcie");
             return c;
         },
         {22, 4, 70, 14}},
        {"label",
         [](TForm& f) {
             auto* l = new TLabel(&f);
             l->SetCaption("Kadr:");
             return l;
         },
         {0, 0, 40, 16}},
    };
    for (const TColor fontColour : {clBlack, TColor(0x5E5E5E)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (fontColour == clBlack ? " in black" : " in grey"));
            TForm window;
            window.SetColor(clWhite);
            TFont font;
            font.Name = "Arial";
            font.Height = -12;
            font.Color = fontColour;
            window.SetFont(font);  // the control follows its window's font, as the layouts have it
            TControl* control = c.make(window);
            control->SetBounds(0, 0, 100, 24);
            window.SetClientSize(100, 24);
            window.Show();
            QApplication::processEvents();
            const int enabled = DarkestIn(testsupport::Render(*control), c.text);
            control->SetEnabled(false);
            QApplication::processEvents();
            const int disabled = DarkestIn(testsupport::Render(*control), c.text);
            EXPECT_LE(enabled, qGray(fromTColor(fontColour).rgb()) + 10);  // the font's colour
            EXPECT_GT(disabled, enabled + 40);                             // clearly lighter
        }
    }
}

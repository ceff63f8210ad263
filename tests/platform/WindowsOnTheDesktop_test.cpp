// Windows as a desktop shows them: a chooser placed beside its main window, a window over the work
// area, Esc on a dialog's cancel button or closing a window without one, and controls and picture
// buttons that look disabled exactly when they are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <functional>
#include <memory>
#include <vector>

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

TEST(WindowsOnTheDesktop, TheChooserGoesBesideTheMainWindowElseOverTheLeastOfWhatTheUserNeeds) {
    const QRect screen = ScreenArea();
    const int w = screen.width(), h = screen.height();
    struct Case {
        const char* what;
        QRect main;                 // the main window's frame
        QRect focus;                // what the user works on, in its client area
        std::vector<QRect> needed;  // the controls the user needs, in its client area
        std::vector<QRect> others;  // its other controls
        QPoint expected;            // the chooser's frame, top-left
    };
    const QSize chooser(420, 182);
    const Case cases[] = {
        {"room on the right", {20, 80, 300, 400}, {100, 0, 200, 400}, {}, {}, {320, 80}},
        {"room on the left only",
         {screen.right() - 299, 80, 300, 400},
         {100, 0, 200, 400},
         {},
         {},
         {screen.right() - 299 - 420, 80}},
        // No room beside it: below the field, which it then covers nothing of.
        {"room below the field", {100, 80, 600, 500}, {300, 0, 300, 500}, {}, {}, {380, 580}},
        // The field's zoom buttons and zoom label lie below it: the chooser goes below them, and
        // of the places that cover nothing, to the one that covers least of the window.
        {"room below the field taken by its zoom buttons",
         {100, 80, 600, 500},
         {300, 0, 300, 440},
         {{440, 450, 150, 24}, {460, 478, 120, 17}},
         {},
         {380, screen.bottom() + 1 - 182}},
        // A main window over the whole screen: the chooser goes over the thumbnails, left of
        // the edit field, rather than over the photo.
        {"a maximised main window",
         screen,
         {500, 0, w - 500, h},
         {},
         {},
         {screen.left() + 500 - 420, screen.top()}},
        // Near the bottom of the screen the chooser rises so as to stay on it.
        {"low on the screen",
         {20, screen.bottom() - 99, 300, 100},
         {100, 0, 200, 100},
         {},
         {},
         {320, screen.bottom() + 1 - 182}},
        // The focus fills all but the top strip and a bottom one too low for the chooser: over
        // the whole tool bar rather than over a little of the focus.
        {"off the focus before the other controls",
         screen,
         {0, 182, w, h - 282},
         {},
         {{0, 0, w, 182}},
         {screen.left() + w - 420, screen.top()}},
        // Off the focus only in the top strip: over the edge of one large control rather than
        // over the corners of two small ones.
        {"the fewest controls before the least surface",
         screen,
         {0, 182, w, h - 182},
         {{0, 0, w - 430, 182}, {w - 20, 0, 20, 20}, {w - 20, 162, 20, 20}},
         {},
         {screen.left() + w - 440, screen.top()}},
        // ... and over the edges of two other controls rather than over a needed one.
        {"the needed controls before the others",
         screen,
         {0, 182, w, h - 182},
         {{0, 0, w - 430, 182}},
         {{w - 20, 0, 20, 20}, {w - 20, 162, 20, 20}},
         {screen.left() + w - 430, screen.top()}},
        // Everywhere over the focus: over more of it rather than over a needed control as well.
        {"a needed control before the focus's surface",
         screen,
         {300, 150, w - 300, h - 150},
         {{0, 0, 300, 150}},
         {},
         {screen.left() + w - 420, screen.top()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm main, formats;
        formats.SetBorderStyle(bsNone);  // frame and client are one here
        formats.SetClientSize(chooser.width(), chooser.height());
        main.SetBorderStyle(bsNone);
        main.SetBounds(c.main.left(), c.main.top(), c.main.width(), c.main.height());
        const auto panels = [&](const std::vector<QRect>& areas) {
            std::vector<const TControl*> parts;
            for (const QRect& area : areas) {
                auto* part = new TPanel(&main);
                part->SetBounds(area.left(), area.top(), area.width(), area.height());
                parts.push_back(part);
            }
            return parts;
        };
        const std::vector<const TControl*> needed = panels(c.needed), others = panels(c.others);
        WidgetOf(&main)->show();
        const QRect focus = c.focus.translated(c.main.topLeft());
        formats.SetPosition(poScreenCenter);  // as the chooser's layout says
        formats.MoveBeside(
            main,
            [&] {
                return TRect{focus.left(), focus.top(), focus.right() + 1, focus.bottom() + 1};
            },
            needed, others);
        WidgetOf(&formats)->show();
        QApplication::processEvents();
        const QRect placed = WidgetOf(&formats)->frameGeometry();
        EXPECT_EQ(placed.topLeft(), c.expected);
        EXPECT_TRUE(screen.contains(placed));
    }
}

TEST(WindowsOnTheDesktop, AWindowFillingTheWorkAreaTakesItsPlaceAndAsksToBeMaximised) {
    TForm send;
    send.SetClientSize(894, 560);
    send.SetPosition(poScreenCenter);
    send.OnShow = [&](TObject*) { send.FillWorkArea(); };
    send.Show();
    // Placed at once, not left to a window manager that may ignore the request.
    EXPECT_EQ(WidgetOf(&send)->frameGeometry(), ScreenArea());
    EXPECT_TRUE(WidgetOf(&send)->windowState() & Qt::WindowMaximized);
    QApplication::processEvents();
    EXPECT_EQ(WidgetOf(&send)->frameGeometry(), ScreenArea());
    // Made smaller by the user and shown again, it fills the work area again.
    WidgetOf(&send)->showNormal();
    WidgetOf(&send)->setGeometry(40, 30, 500, 400);
    QApplication::processEvents();
    send.Hide();
    send.Show();
    QApplication::processEvents();
    EXPECT_EQ(WidgetOf(&send)->frameGeometry(), ScreenArea());
}

// Esc that no control takes: the window's cancel button where it has one, else the window closes,
// as dialogs do on Linux desktops.
TEST(WindowsOnTheDesktop, EscThatNoControlTakesPressesTheCancelButtonOrClosesTheWindow) {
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
        bool closes;
    };
    const Case cases[] = {
        {"no cancel button, focus on a button", [] {}, WidgetOf(ok), 0, true},
        {"no cancel button, focus in an edit", [] {}, WidgetOf(edit), 0, true},
        {"focus on OK", [&] { picker.SetCancelButton(cancel); }, WidgetOf(ok), 1, false},
        {"focus in an edit", [] {}, WidgetOf(edit), 1, false},
        // The window's own cancel button decides: while it is disabled, Esc does nothing.
        {"cancel button disabled", [&] { cancel->SetEnabled(false); }, WidgetOf(ok), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cancels = 0;
        c.before();
        picker.Show();
        PressKey(c.focus, Qt::Key_Escape);
        EXPECT_EQ(cancels, c.expected);
        EXPECT_EQ(!picker.Visible(), c.closes);
    }
    // Other keys are not the cancel button's.
    cancel->SetEnabled(true);
    cancels = 0;
    PressKey(WidgetOf(ok), Qt::Key_F2);
    EXPECT_EQ(cancels, 0);
}

// A window that never takes the keyboard (the progress window) is not closed by an Esc sent to it.
TEST(WindowsOnTheDesktop, EscLeavesAWindowWithoutKeyboard) {
    TForm progress;
    progress.SetBorderStyle(bsNone);
    progress.Show();
    PressKey(WidgetOf(&progress), Qt::Key_Escape);
    EXPECT_TRUE(progress.Visible());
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

// A picture button on a disabled window (the send window during an upload) shows its picture in
// faded greys, and its colours again once the window is enabled; a picture that is no button is
// decoration and keeps its colours.
TEST(WindowsOnTheDesktop, DisabledPictureButtonsLookDisabled) {
    QImage art(40, 20, QImage::Format_RGB32);
    art.fill(QColor(0, 0, 160));
    for (int x = 10; x < 30; ++x) art.setPixel(x, 10, qRgb(255, 255, 255));
    TForm window;
    window.SetClientSize(80, 20);
    auto* button = new TImage(&window);
    button->SetBounds(0, 0, 40, 20);
    button->SetPicture(TBitmap(art));
    button->OnClick = [](TObject*) {};
    auto* decoration = new TImage(&window);
    decoration->SetBounds(40, 0, 40, 20);
    decoration->SetPicture(TBitmap(art));
    window.Show();
    QApplication::processEvents();
    struct Look {
        int colour, darkest;
    };
    const auto look = [](const TControl& picture) {
        const QImage shot = testsupport::Render(picture);
        return Look{testsupport::MostColourful(shot), DarkestIn(shot, shot.rect())};
    };
    const Look enabled = look(*button);
    window.SetEnabled(false);
    QApplication::processEvents();
    const Look disabled = look(*button);
    EXPECT_GT(enabled.colour, 100);
    EXPECT_EQ(disabled.colour, 0);
    EXPECT_GT(disabled.darkest, enabled.darkest + 60);
    EXPECT_EQ(look(*decoration).colour, enabled.colour);
    window.SetEnabled(true);
    QApplication::processEvents();
    EXPECT_EQ(look(*button).colour, enabled.colour);
}

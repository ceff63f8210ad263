/*
 * Tests the message box call in two ways. With a MessageBoxScript in scope, each box is recorded
 * and answered from a list, with no user needed. Otherwise a real modal QMessageBox comes up:
 * ShowRealBox queues a zero-delay timer before the blocking call. The timer fires inside the box's
 * own event loop, finds the box and hands it to a callback that inspects it and must end it.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/ControlWidget.h"
#include "platform/Form.h"

using namespace plat;

namespace {

// Shows a real box and lets `act` work on it once it is up; `act` must end the box.
int ShowRealBox(unsigned flags, const std::function<void(QMessageBox&)>& act) {
    // The callback runs only once MessageBox has started its modal loop, and that call does not
    // return before the callback has run, so capturing by reference holds.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a box there is nothing to act on, so the failure is recorded and act is not
        // called.
        if (!box) return ADD_FAILURE() << "no box is up";
        act(*box);
    });
    return MessageBox("Czy zapisać zmiany?", "Orvelle", flags);
}

void PressEscape(QMessageBox& box) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape goes to the focused button when there is one, as a user's key press would, and to the
    // box itself otherwise.
    QCoreApplication::sendEvent(box.focusWidget() ? box.focusWidget() : &box, &escape);
    // Pending events are processed so the box has reacted to the key before the caller checks
    // whether it is still visible.
    QCoreApplication::processEvents();
}

QAbstractButton* ButtonWithText(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text) return button;
    return nullptr;
}

QStringList ButtonTexts(QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons()) texts << button->text();
    // Sorting makes the comparison independent of the order in which the buttons are laid out.
    texts.sort();
    return texts;
}

}  // namespace

TEST(MessageBox, ScriptRecordsBoxesAndAnswersInOrderThenWithTheDefaultButton) {
    // The script answers the first two boxes with IDNO and IDCANCEL. After that each box gets its
    // default button: YES/NO/CANCEL with MB_DEFBUTTON2 gives IDNO, YES/NO gives IDYES, and a box
    // with only an icon flag gives IDOK.
    MessageBoxScript script({IDNO, IDCANCEL});
    // Each record keeps the screen cursor in force when the box was asked, which is why the cursor
    // changes between the first and second box.
    SetScreenCursor(crHourGlass);
    EXPECT_EQ(MessageBox("Pierwsze", "Orvelle", MB_YESNO), IDNO);
    SetScreenCursor(crDefault);
    EXPECT_EQ(MessageBox("Drugie", "Tytuł", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
    EXPECT_EQ(MessageBox("Trzecie", "Orvelle", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox("Czwarte", "Orvelle", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox("Piąte", "Orvelle", MB_ICONERROR), IDOK);
    ASSERT_EQ(script.Boxes().size(), 5u);
    EXPECT_EQ(script.Boxes()[0].Text, "Pierwsze");
    EXPECT_EQ(script.Boxes()[0].Cursor, crHourGlass);
    EXPECT_EQ(script.Boxes()[1].Caption, "Tytuł");
    EXPECT_EQ(script.Boxes()[1].Flags, MB_OKCANCEL | MB_ICONWARNING);
    EXPECT_EQ(script.Boxes()[1].Cursor, crDefault);
}

TEST(MessageBox, RealBoxHasPolishButtonsIconAndCaption) {
    struct Case {
        unsigned flags;
        QStringList buttons;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, {"OK"}, QMessageBox::Critical},
        {MB_OKCANCEL | MB_ICONQUESTION, {"Anuluj", "OK"}, QMessageBox::Question},
        {MB_YESNO | MB_ICONWARNING, {"Nie", "Tak"}, QMessageBox::Warning},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, {"Anuluj", "Nie", "Tak"}, QMessageBox::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString caption, text;
        ShowRealBox(c.flags, [&](QMessageBox& box) {
            buttons = ButtonTexts(box);
            icon = box.icon();
            caption = box.windowTitle();
            text = box.text();
            // Any button ends the box; the first is clicked only so the call can return.
            box.buttons().front()->click();
        });
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(caption, "Orvelle");
        EXPECT_EQ(text, "Czy zapisać zmiany?");
    }
}

TEST(MessageBox, RealBoxReturnsTheIdOfTheButtonClicked) {
    struct Case {
        unsigned flags;
        const char* button;
        int id;
    };
    const Case cases[] = {{MB_OK, "OK", IDOK},
                          {MB_OKCANCEL, "Anuluj", IDCANCEL},
                          {MB_YESNO, "Tak", IDYES},
                          {MB_YESNO, "Nie", IDNO},
                          {MB_YESNOCANCEL, "Nie", IDNO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Two cases share MB_YESNO with different buttons, so the id must come from the button
        // clicked, not from the flags alone.
        EXPECT_EQ(ShowRealBox(c.flags, [&](QMessageBox& box) { ButtonWithText(box, c.button)->click(); }),
                  c.id);
    }
}

TEST(MessageBox, RealYesNoBoxIgnoresEscapeAndClosing) {
    bool stillUp = false;
    const int answer = ShowRealBox(MB_YESNO | MB_ICONQUESTION, [&](QMessageBox& box) {
        PressEscape(box);
        // Neither Escape nor closing the window ends a box with only yes and no. It must still be
        // visible after both, and only the click on "Tak" returns.
        box.close();
        QCoreApplication::processEvents();
        stillUp = box.isVisible();
        ButtonWithText(box, "Tak")->click();
    });
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(answer, IDYES);
}

TEST(MessageBox, RealBoxEscapeAnswersCancelWhereThereIsOne) {
    // PressEscape alone ends these boxes, because Escape answers IDCANCEL wherever a cancel button
    // exists.
    EXPECT_EQ(ShowRealBox(MB_YESNOCANCEL, PressEscape), IDCANCEL);
    EXPECT_EQ(ShowRealBox(MB_OKCANCEL, PressEscape), IDCANCEL);
    bool stillUp = false;
    EXPECT_EQ(ShowRealBox(MB_OK,
                          [&](QMessageBox& box) {
                              PressEscape(box);
                              // A plain OK box has no cancel, so Escape leaves it up and a click
                              // is needed to end it.
                              stillUp = box.isVisible();
                              box.buttons().front()->click();
                          }),
              IDOK);
    EXPECT_TRUE(stillUp);
}

TEST(MessageBox, RealBoxDefaultButtonFollowsTheFlags) {
    QString defaultText;
    ShowRealBox(MB_YESNOCANCEL | MB_DEFBUTTON2, [&](QMessageBox& box) {
        // With MB_DEFBUTTON2 the default is the second of Tak, Nie, Anuluj.
        defaultText = box.defaultButton()->text();
        box.defaultButton()->click();
    });
    EXPECT_EQ(defaultText, "Nie");
}

TEST(MessageBox, RealBoxStaysOnTopAboveAStayOnTopWindow) {
    QWidget onTop(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    onTop.show();
    // The box opens while a stay-on-top window is active, and it must carry the same hint itself.
    onTop.activateWindow();
    bool staysOnTop = false;
    ShowRealBox(MB_OK, [&](QMessageBox& box) {
        staysOnTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box.buttons().front()->click();
    });
    EXPECT_TRUE(staysOnTop);
}

// A box whose window goes away while it is up (the window was freed by a timer, say) is gone
// with it: its answer is the cautious one, the last button, never the first ("Tak").
TEST(MessageBox, ABoxWhoseWindowIsFreedWhileItIsUpAnswersItsLastButton) {
    struct Case {
        unsigned flags;
        int answer;
    };
    const Case cases[] = {{MB_YESNO | MB_ICONQUESTION, IDNO},
                          {MB_YESNOCANCEL | MB_DEFBUTTON1, IDCANCEL},
                          {MB_OKCANCEL, IDCANCEL},
                          {MB_OK, IDOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Each case shows its own form and makes its widget the active window, so the real box
        // takes that widget as its parent.
        auto owner = std::make_unique<TForm>(nullptr);
        owner->Show();
        QApplication::setActiveWindow(WidgetOf(owner.get()));
        bool ownedByTheWindow = false;
        const int answer = ShowRealBox(c.flags, [&](QMessageBox& box) {
            ownedByTheWindow = box.parentWidget() == WidgetOf(owner.get());
            // Freeing the form from inside the modal loop destroys the box's parent while the box
            // is up. The MessageBox call must still return, with the last button's id.
            owner.reset();
        });
        EXPECT_TRUE(ownedByTheWindow);
        EXPECT_EQ(answer, c.answer);
    }
}

#include "app/AltKeyRepaintFix.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <vector>

#include "app/BaseForm.h"
#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "platform/Controls.h"
#include "platform/ThemeServices.h"
#include "support/PaintCounter.h"

namespace {

// Processes events until done() holds; fails the test when it never does.
template <class Done>
void WaitFor(Done done, const char* what) {
    const QDeadlineTimer patience(30000);  // only a hung event loop takes this long
    while (!done() && !patience.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(done()) << what;
}

// Delivers the posted events and what they cause, until several rounds in a row bring no paint
// (a paint may post a layout request whose handling posts the next paint).
void DeliverPendingPaints(const std::vector<const PaintCounter*>& counters) {
    const auto total = [&] {
        int sum = 0;
        for (const PaintCounter* c : counters) sum += c->Paints;
        return sum;
    };
    for (int quietRounds = 0; quietRounds < 5;) {
        const int before = total();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        quietRounds = total() == before ? quietRounds + 1 : 0;
    }
}

// Lets the work-around's timer fire (its repaint is synchronous) or its posted request arrive.
void SettleRepaints() {
    WaitFor([] { return !AltKeyRepaintFix()->FTimer->Enabled(); }, "the work-around's timer never fired");
    QCoreApplication::sendPostedEvents();
}

// Takes every key, so that Tab moves no focus and causes no paint of its own.
class KeySink : public QWidget {
  public:
    using QWidget::QWidget;
    bool event(QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QWidget::event(event);
        event->accept();
        return true;
    }
};

// A window with a button, a label and two panels holding a button each, one of them hidden; keys
// are typed into a control that swallows them, so every paint counted comes from the work-around.
struct Window {
    TBaseForm form{nullptr};
    plat::TButton* button = new plat::TButton(&form);
    plat::TLabel* label = new plat::TLabel(&form);
    plat::TPanel* shownPanel = new plat::TPanel(&form);
    plat::TPanel* hiddenPanel = new plat::TPanel(&form);
    plat::TButton* shownPage = new plat::TButton(shownPanel);
    plat::TButton* hiddenPage = new plat::TButton(hiddenPanel);
    KeySink* sink = new KeySink(plat::WidgetOf(&form));
    PaintCounter onButton, onLabel, onShownPage, onHiddenPage;

    Window() {
        button->SetCaption("OK");
        shownPanel->SetBounds(0, 40, 200, 100);
        hiddenPanel->SetBounds(0, 40, 200, 100);
        hiddenPanel->Hide();
        label->SetCaption("Etykieta");
        label->SetLeft(100);
        plat::WidgetOf(button)->installEventFilter(&onButton);
        plat::WidgetOf(label)->installEventFilter(&onLabel);
        plat::WidgetOf(shownPage)->installEventFilter(&onShownPage);
        plat::WidgetOf(hiddenPage)->installEventFilter(&onHiddenPage);
        form.Show();
        // The first paints of a new window may come in several rounds: wait for the visible
        // buttons' first paint and deliver what follows, then count afresh.
        WaitFor([this] { return onButton.Paints > 0 && onShownPage.Paints > 0; }, "the window never painted");
        Settle();
    }
    // Lets the paints caused so far (by this window or by the windows shown after it) pass, then
    // counts afresh.
    void Settle() {
        DeliverPendingPaints({&onButton, &onLabel, &onShownPage, &onHiddenPage});
        for (PaintCounter* c : {&onButton, &onLabel, &onShownPage, &onHiddenPage}) c->Paints = 0;
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(sink, &event);
        SettleRepaints();
    }
};

struct ThemesOn {
    ThemesOn() { plat::SetThemesEnabledForTest(true); }
    ~ThemesOn() { plat::SetThemesEnabledForTest(false); }
};

}  // namespace

TEST(AltKeyRepaintFix, AltRepaintsButtonsOfTheWindowAfterTheDelay) {
    ThemesOn themes;
    Window w;
    w.Press(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(w.onButton.Paints, 1);
    EXPECT_EQ(w.onShownPage.Paints, 1);
    EXPECT_EQ(w.onHiddenPage.Paints, 0);  // not on view
    EXPECT_EQ(w.onLabel.Paints, 0);       // drawn by its parent
}

TEST(AltKeyRepaintFix, TabRightAfterAltRepaintsOnceMore) {
    ThemesOn themes;
    Window w;
    w.Press(Qt::Key_Alt, Qt::AltModifier);
    w.Press(Qt::Key_Tab);
    EXPECT_EQ(w.onButton.Paints, 2);
    w.Press(Qt::Key_Tab);
    w.Press(Qt::Key_Left);
    EXPECT_EQ(w.onButton.Paints, 2);
    w.Press(Qt::Key_Alt, Qt::AltModifier);
    w.Press(Qt::Key_Down);
    EXPECT_EQ(w.onButton.Paints, 4);
}

TEST(AltKeyRepaintFix, WithoutThemesOrWhenDisabledNothingIsRepainted) {
    Window w;
    w.Press(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(w.onButton.Paints, 0);
    ThemesOn themes;
    AltKeyRepaintFix()->FEnabled = false;
    w.Press(Qt::Key_Alt, Qt::AltModifier);
    AltKeyRepaintFix()->FEnabled = true;
    EXPECT_EQ(w.onButton.Paints, 0);
}

TEST(AltKeyRepaintFix, PostedMessageRepaintsToo) {
    ThemesOn themes;
    Window w;
    AltKeyRepaintFix()->FDelayType = dtPostMsg;
    w.Press(Qt::Key_Alt, Qt::AltModifier);
    AltKeyRepaintFix()->FDelayType = dtTimer;
    EXPECT_EQ(w.onButton.Paints, 1);
}

// Alt in an MDI child repaints, besides it, each sibling child through the sibling's own
// work-around; a child without one and a window that is no MDI child are left alone.
TEST(AltKeyRepaintFix, TheSiblingsOfAnMDIChildWithAWorkAroundOfTheirOwnAreRepaintedToo) {
    ThemesOn themes;
    plat::TForm* frame = nullptr;
    plat::Application()->CreateForm<plat::TForm>(frame);
    ASSERT_EQ(plat::Application()->MainForm(), frame);
    frame->SetFormStyle(plat::fsMDIForm);
    Window pressed, sibling, siblingWithout, notAChild;
    for (Window* w : {&pressed, &sibling, &siblingWithout}) w->form.SetFormStyle(plat::fsMDIChild);
    auto* siblingFix = new TAltKeyRepaintFix(&sibling.form);
    new TAltKeyRepaintFix(&notAChild.form);
    for (Window* w : {&pressed, &sibling, &siblingWithout, &notAChild}) w->Settle();
    pressed.Press(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(pressed.onButton.Paints, 1);
    EXPECT_EQ(sibling.onButton.Paints, 1);
    EXPECT_EQ(sibling.onShownPage.Paints, 1);
    EXPECT_EQ(siblingWithout.onButton.Paints, 0);
    EXPECT_EQ(notAChild.onButton.Paints, 0);
    // The sibling's work-around now stands right after an Alt in its own window.
    EXPECT_EQ(siblingFix->FForm.get(), &sibling.form);
    EXPECT_TRUE(siblingFix->FIsMDImessage);
    EXPECT_TRUE(siblingFix->FALTKeyPriorToTAB);
    // Without an MDI frame nothing but the window itself is repainted.
    frame->SetFormStyle(plat::fsNormal);
    pressed.Press(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(pressed.onButton.Paints, 2);
    EXPECT_EQ(sibling.onButton.Paints, 1);
}

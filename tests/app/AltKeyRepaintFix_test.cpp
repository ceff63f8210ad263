#include "app/AltKeyRepaintFix.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include "app/BaseForm.h"
#include "platform/ControlWidget.h"
#include "platform/Controls.h"
#include "platform/ThemeServices.h"
#include "support/PaintCounter.h"

namespace {

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets the work-around's delay run out and every paint it caused be delivered, however slowly a
// loaded machine serves the timer.
void SettleRepaints() {
    for (int waited = 0; AltKeyRepaintFix()->FTimer->Enabled() && waited < 5000; waited += 10) Wait(10);
    Wait(20);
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
        form.Show();
        // The first paints of a new window may come in several rounds.
        Wait(200);
        plat::WidgetOf(button)->installEventFilter(&onButton);
        plat::WidgetOf(label)->installEventFilter(&onLabel);
        plat::WidgetOf(shownPage)->installEventFilter(&onShownPage);
        plat::WidgetOf(hiddenPage)->installEventFilter(&onHiddenPage);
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

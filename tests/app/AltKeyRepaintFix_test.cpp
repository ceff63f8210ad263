#include "app/AltKeyRepaintFix.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "app/BaseForm.h"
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

// A window with a button, a label and a tab control whose two pages hold a button each; keys
// are typed into a control that swallows them, so every paint counted comes from the work-around.
struct Window {
    TBaseForm form{nullptr};
    QPushButton* button = new QPushButton("OK", &form);
    plat::TLabel* label = new plat::TLabel(&form);
    QTabWidget* tabs = new QTabWidget(&form);
    QPushButton* shownPage = new QPushButton("A");
    QPushButton* hiddenPage = new QPushButton("B");
    KeySink* sink = new KeySink(&form);
    PaintCounter onButton, onLabel, onShownPage, onHiddenPage;

    Window() {
        tabs->setGeometry(0, 40, 200, 100);
        tabs->addTab(shownPage, "1");
        tabs->addTab(hiddenPage, "2");
        label->SetCaption("Etykieta");
        label->move(100, 0);
        form.show();
        // The first paints of a new window (the tab pages' among them) may come in several rounds.
        Wait(200);
        button->installEventFilter(&onButton);
        label->installEventFilter(&onLabel);
        shownPage->installEventFilter(&onShownPage);
        hiddenPage->installEventFilter(&onHiddenPage);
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
    EXPECT_EQ(w.onHiddenPage.Paints, 0);  // not the page on view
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

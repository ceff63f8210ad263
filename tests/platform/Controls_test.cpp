#include "platform/Controls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "platform/MessageBox.h"
#include "platform/Timer.h"

using namespace plat;

TEST(Controls, PictureButtonClicksWithHintAndHandCursor) {
    TImage image(nullptr);
    image.SetBounds(0, 0, 33, 33);
    image.SetHint("Katalog");
    int clicks = 0;
    image.OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, &image);
        ++clicks;
    };
    auto click = [&](QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(WidgetOf(&image), &press);
        QMouseEvent event(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(WidgetOf(&image), &event);
    };
    click({10, 10});
    click({40, 10});  // released outside: no click
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(WidgetOf(&image)->toolTip(), "Katalog");
    EXPECT_EQ(WidgetOf(&image)->cursor().shape(), Qt::PointingHandCursor);
}

TEST(Controls, TimerRepeatsUntilDisabledAndItsHandlerIsGuarded) {
    Application()->SetTitle("Orvelle 1.1");
    MessageBoxScript script;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    int ticks = 0;
    QEventLoop loop;
    timer.OnTimer = [&](TObject*) {
        if (++ticks < 3) return;
        timer.SetEnabled(false);
        loop.quit();
        throw std::runtime_error("Koniec");
    };
    timer.SetEnabled(true);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.Enabled());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].Text, "Koniec.");
}

TEST(Controls, LabelAndPanel) {
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 40, 20);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(0xF7F7F7);
    TLabel label(&panel);
    label.SetCaption("Ilość / rozmiar:");
    EXPECT_EQ(label.Caption(), "Ilość / rozmiar:");
    EXPECT_EQ(WidgetOf(&panel)->grab().toImage().pixelColor(39, 19), QColor(0xF7, 0xF7, 0xF7));
}

#include "platform/Controls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QProgressBar>
#include <QProxyStyle>
#include <QSemaphore>
#include <QStyleFactory>
#include <QThreadPool>
#include <QTimer>
#include <chrono>

#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "platform/MessageBox.h"
#include "platform/Timer.h"
#include "support/PaintCounter.h"
#include "support/Render.h"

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

// A disabled picture button shows its picture greyed; given a new picture it greys the new one.
TEST(Controls, ADisabledPictureButtonGreysTheNewPictureItIsGiven) {
    TImage button(nullptr);
    button.SetBounds(0, 0, 8, 8);
    button.OnClick = [](TObject*) {};
    button.SetEnabled(false);
    auto filled = [](QColor colour) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(colour);
        return TBitmap(picture);
    };
    WidgetOf(&button)->show();
    button.SetPicture(filled(Qt::black));
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::PixelAt(testsupport::Render(button), 4, 4), TColor(0x808080));  // black greyed
    button.SetPicture(filled(Qt::red));
    QCoreApplication::processEvents();
    const int grey = 128 + qGray(qRgb(255, 0, 0)) / 2;  // red greyed
    EXPECT_EQ(testsupport::PixelAt(testsupport::Render(button), 4, 4), TColor(grey * 0x010101));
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

// The progress bar paints the picture of Qt's own bar, at every stage of its fill: the clip through
// which it paints changes no pixel.
TEST(Controls, ProgressBarPaintsAsQtsOwnBar) {
    TProgressBar bar(nullptr);
    bar.SetBounds(0, 0, 337, 25);
    QProgressBar plain;
    plain.setTextVisible(false);
    plain.resize(337, 25);
    plain.setPalette(WidgetOf(&bar)->palette());
    plain.setFont(WidgetOf(&bar)->font());
    for (int position : {0, 1, 37, 99, 100}) {
        bar.SetPosition(position);
        plain.setValue(position);
        EXPECT_EQ(testsupport::Render(bar), testsupport::Render(plain)) << position;
    }
}

// The style the tests count the progress bar's drawings with.
class BarCountingStyle : public QProxyStyle {
  public:
    BarCountingStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ProgressBar) ++Drawn;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable int Drawn = 0;
};

// A progress window is made anew for every long action, its colours resolved anew: the style draws
// the bar's picture for a state once, and a new bar standing on the same colour at the same
// position shows the kept picture. Another position or another colour under it is drawn afresh, and
// the picture shows that colour around the bar.
TEST(Controls, TheStyleDrawsAProgressBarsStateOnce) {
    BarCountingStyle style;
    struct Case {
        int position;
        TColor under;
        int drawnBefore;
    };
    for (const Case& c : {Case{43, clWhite, 1}, Case{43, clWhite, 1}, Case{44, clWhite, 2},
                          Case{43, TColor(0x00C0FFEE), 3}, Case{43, TColor(0x00C0FFEE), 3}}) {
        TPanel window(nullptr);
        window.SetBevelOuter(bvNone);
        window.SetColor(c.under);
        window.SetBounds(0, 0, 361, 49);
        TProgressBar bar(&window);
        WidgetOf(&bar)->setStyle(&style);
        bar.SetBounds(12, 12, 337, 25);
        bar.SetPosition(c.position);
        const QImage picture = testsupport::Render(window);
        EXPECT_EQ(style.Drawn, c.drawnBefore) << c.position;
        EXPECT_EQ(testsupport::PixelAt(picture, 12 + 336, 12), c.under) << c.position;  // the corner
        EXPECT_EQ(testsupport::PixelAt(picture, 5, 5), c.under) << c.position;
    }
}

// Only the last few pictures are kept: a long action goes through every position, once each.
TEST(Controls, AProgressBarKeepsOnlyItsLastFewPictures) {
    BarCountingStyle style;
    TProgressBar bar(nullptr);
    WidgetOf(&bar)->setStyle(&style);
    bar.SetBounds(0, 0, 337, 25);
    const auto drawnAt = [&](int position) {
        bar.SetPosition(position);
        (void)testsupport::Render(bar);
        return style.Drawn;
    };
    for (int position = 0; position <= 30; ++position) drawnAt(position);
    EXPECT_EQ(style.Drawn, 31);
    EXPECT_EQ(drawnAt(29), 31);  // among the last few: kept
    EXPECT_EQ(drawnAt(0), 32);   // long since dropped
}

// The bar's picture covers it whole: a new position paints the bar alone, not the window under it.
TEST(Controls, AProgressBarsNewPositionPaintsTheBarAlone) {
    TPanel window(nullptr);
    window.SetBounds(0, 0, 361, 49);
    TProgressBar bar(&window);
    bar.SetBounds(12, 12, 337, 25);
    WidgetOf(&window)->show();
    QCoreApplication::processEvents();
    PaintCounter windowPaints, barPaints;
    WidgetOf(&window)->installEventFilter(&windowPaints);
    WidgetOf(&bar)->installEventFilter(&barPaints);
    bar.SetPosition(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(barPaints.Paints, 1);
    EXPECT_EQ(windowPaints.Paints, 0);
}

// A long action moves the bar thousands of times between two paints: each new position waits for
// the paint, where Qt's bar gets it once (its value, its signal), and a position outside the range
// is ignored as Qt's bar ignores it.
TEST(Controls, ProgressBarHandsItsPositionToQtsBarOnlyWhenPainted) {
    TProgressBar bar(nullptr);
    bar.SetBounds(0, 0, 337, 25);
    auto* qtBar = static_cast<QProgressBar*>(WidgetOf(&bar));
    std::vector<int> handed;
    QObject::connect(qtBar, &QProgressBar::valueChanged, [&](int value) { handed.push_back(value); });
    for (int position = 1; position <= 60; ++position) bar.SetPosition(position);
    bar.SetPosition(150);
    EXPECT_EQ(bar.Position(), 60);
    EXPECT_TRUE(handed.empty());
    const QImage picture = testsupport::Render(bar);
    EXPECT_EQ(handed, std::vector<int>{60});
    EXPECT_EQ(qtBar->value(), 60);
    EXPECT_EQ(bar.Position(), 60);
    EXPECT_NE(testsupport::PixelAt(picture, 84, 12), testsupport::PixelAt(picture, 300, 12));  // 60 % full
}

// Qt's raster engine hands a large unclipped antialiased fill to its global thread pool and waits
// for it. The bar paints on its own thread: with every thread of that pool busy, as a loaded
// machine keeps them from running, its paint is not held up.
TEST(Controls, ProgressBarPaintsWithoutWaitingForQtsThreadPool) {
    TProgressBar bar(nullptr);
    bar.SetBounds(0, 0, 337, 25);
    bar.SetPosition(50);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    QSemaphore started, release;
    for (int i = 0; i < threads; ++i)
        pool->start([&] {
            started.release();
            release.tryAcquire(1, 5000);
        });
    ASSERT_TRUE(started.tryAcquire(threads, 5000));
    const auto begin = std::chrono::steady_clock::now();
    const QImage picture = testsupport::Render(bar);
    const auto took = std::chrono::steady_clock::now() - begin;
    release.release(threads);
    pool->waitForDone();
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_NE(testsupport::PixelAt(picture, 84, 12), testsupport::PixelAt(picture, 252, 12));  // half filled
}

#pragma once
// Leaves the upper halves of the vector registers in use on the calling thread, as AVX code that
// returns without vzeroupper does, and as the toolkit's drawing does: where a test or a benchmark
// starts to show that the program clears them.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <optional>

#include "platform/VectorState.h"

// True when the state is now in use; false where the processor cannot report it (nothing to show).
// The instruction is written out for the assembler only: a function compiled for AVX would end with
// the compiler's own vzeroupper.
inline bool DirtyUpperVectorState() {
    if (!plat::UpperVectorStateInUse()) return false;
    asm volatile("vcmpps $15, %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");  // all ones, the upper half too
    return plat::UpperVectorStateInUse().value_or(false);
}

// Fills a small picture with the toolkit's raster fill, as the layer's drawing into its off-screen
// surfaces does; true when that left the state in use on the calling thread.
inline bool FillAPicture() {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return plat::UpperVectorStateInUse().value_or(false);
}

// A top-level window shown and painted through the message loop, as every window of the program is;
// its paint fills it with the toolkit's raster engine, as the program's controls paint their
// backgrounds. The state its paint left is read as the paint ends, before whatever the loop does
// after the event.
class PaintedWindow {
  public:
    PaintedWindow() {
        FWindow.resize(640, 480);
        FWindow.show();
        const QDeadlineTimer limit(20000);  // against hanging only
        while (!FWindow.PaintLeft && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // True when the window has painted and its paint left the state in use; false where it did not
    // (a machine whose toolkit draws without AVX) or the processor cannot tell: nothing to show.
    bool PaintLeftStateInUse() const { return FWindow.PaintLeft.value_or(false); }

    // Paints it again at once, from the calling handler (QWidget::repaint).
    void Repaint() { FWindow.repaint(); }

  private:
    struct Window : QWidget {
        std::optional<bool> PaintLeft;
        void paintEvent(QPaintEvent*) override {
            QPainter(this).fillRect(rect(), palette().window());
            PaintLeft = plat::UpperVectorStateInUse().value_or(false);
        }
    };
    Window FWindow;
};

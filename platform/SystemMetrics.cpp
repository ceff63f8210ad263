/*
 * Answers screen and input questions from the toolkit unless a test override object exists, in
 * which case its fields are returned instead. Each override registers itself in a file-level
 * pointer when constructed and clears it when destroyed, so the most recently constructed one is
 * read, and destroying any of them turns its seam off.
 */
#include "platform/SystemMetrics.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QStyle>

namespace plat {

namespace {

SystemMetricsOverride* gOverride = nullptr;
KeyboardStateOverride* gKeyboard = nullptr;

}  // namespace

SystemMetricsOverride::SystemMetricsOverride(int pixelsPerInch, int scrollBarSize)
    : FPixelsPerInch(pixelsPerInch), FScrollBarSize(scrollBarSize) {
    gOverride = this;
}

SystemMetricsOverride::~SystemMetricsOverride() { gOverride = nullptr; }

KeyboardStateOverride::KeyboardStateOverride(TShiftState state) : FState(state) { gKeyboard = this; }

KeyboardStateOverride::~KeyboardStateOverride() { gKeyboard = nullptr; }

int PixelsPerInch() {
    if (gOverride) return gOverride->FPixelsPerInch;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 96 when there is no primary screen.
    return screen ? int(screen->logicalDotsPerInch()) : 96;
}

int GetSystemMetrics(int index) {
    // Only the two scroll-bar indices are answered; every other index gives 0 even while an
    // override exists.
    if (index != SM_CXVSCROLL && index != SM_CYHSCROLL) return 0;
    if (gOverride) return gOverride->FScrollBarSize;
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

QPoint GetCursorPos() { return QCursor::pos(); }

TPoint CursorPos() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void SetCursorPos(QPoint position) { QCursor::setPos(position); }

TShiftState GetKeyboardShiftState() {
    if (gKeyboard) return gKeyboard->FState;
    // Reads the modifiers down now, converted through ShiftStateOf.
    return ShiftStateOf(QGuiApplication::keyboardModifiers());
}

}  // namespace plat

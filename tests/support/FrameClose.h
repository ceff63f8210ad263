#pragma once
// Closing a window as the close button of its frame does: the window system's close event, queued
// for the window and delivered by the message loop (inside the window's modal loop, for a dialog).
#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include "platform/ControlWidget.h"
#include "platform/Form.h"

namespace testsupport {

// The window must be on the screen (WhenShown).
inline void CloseThroughFrame(plat::TForm& window) {
    QCoreApplication::postEvent(plat::WidgetOf(&window)->windowHandle(), new QCloseEvent);
}

}  // namespace testsupport

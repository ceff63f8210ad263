#pragma once
// Waiting for events in GUI tests: the message loop runs until the awaited thing happened, never
// for a fixed time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

#include "platform/Form.h"

namespace testsupport {

// Runs the message loop until done() holds; false when it does not within a generous limit
// (a limit against hanging only, never a timing assumption of the test).
inline bool WaitFor(const std::function<bool()>& done) {
    const QDeadlineTimer limit(20000);
    while (!done()) {
        if (limit.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Lets every message already posted be handled.
inline void PumpPosted() {
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
}

// Runs action from the message loop once ready() holds (inside a modal loop, for example).
inline void WhenTrue(std::function<bool()> ready, std::function<void()> action, int tries = 100000) {
    QTimer::singleShot(0, [=] {
        if (ready())
            action();
        else if (tries > 0)
            WhenTrue(ready, action, tries - 1);
        else
            ADD_FAILURE() << "the awaited state never came";
    });
}

// Runs action once the window is on the screen (inside its modal loop).
inline void WhenShown(plat::TForm* window, std::function<void()> action) {
    WhenTrue([window] { return window->Showing(); }, std::move(action));
}

}  // namespace testsupport

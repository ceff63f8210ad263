#pragma once
// Real message boxes answered as a user answers them: the box is shown, and once it is up a
// mouse click on one of its buttons closes it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <string>

namespace testsupport {

// A left click in the middle of the widget, pressed and released as the mouse does.
inline void ClickAsUser(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// A key pressed as the keyboard presses it: to the widget with the focus, else to the active
// window. The window it went to, or null when no window has the keyboard.
inline QWidget* PressKeyAsUser(int key) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target) return nullptr;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QWidget* window = target->window();
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    return window;
}

// A box as the user saw it.
struct SeenBox {
    bool shown = false;
    QWidget* owner = nullptr;  // the window it belongs to
    std::string text;
};

// Runs action from the message loop once a box is up (an upload may run long before it comes).
inline void WhenBoxUp(std::function<void(QMessageBox&)> action,
                      QDeadlineTimer limit = QDeadlineTimer(60000)) {
    QTimer::singleShot(10, [action, limit] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            action(*box);
        else if (!limit.hasExpired())
            WhenBoxUp(action, limit);
        else
            ADD_FAILURE() << "no box came";
    });
}

// Once a box is up, notes what it looks like and clicks its button with the text; `then` runs
// right after the click (to answer the next box, for one).
inline void PressWhenUp(const QString& buttonText, SeenBox& seen, std::function<void()> then = {}) {
    WhenBoxUp([&seen, buttonText, then](QMessageBox& box) {
        seen.shown = box.isVisible();
        seen.owner = box.parentWidget();
        seen.text = box.text().toStdString();
        QAbstractButton* pressed = nullptr;
        for (QAbstractButton* button : box.buttons())
            if (button->text() == buttonText) pressed = button;
        if (!pressed) return ADD_FAILURE() << "no button " << buttonText.toStdString();
        ClickAsUser(pressed);
        if (then) then();
    });
}

}  // namespace testsupport

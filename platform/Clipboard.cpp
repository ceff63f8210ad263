#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace plat {

namespace {

// The clipboard belongs to the windowing application; a program without one has none.
QClipboard* TheClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

bool SetClipboardText(const std::string& text) {
    QClipboard* clipboard = TheClipboard();
    if (!clipboard) return false;
    clipboard->setText(QString::fromStdString(text));
    return true;
}

std::string ClipboardText() {
    const QClipboard* clipboard = TheClipboard();
    return clipboard ? clipboard->text().toStdString() : std::string();
}

}  // namespace plat

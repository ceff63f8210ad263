#include "platform/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

#include "platform/Application.h"
#include "platform/Guard.h"
#include "platform/TestProbe.h"

namespace plat {

TForm::TForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_QuitOnClose, false);  // only the main form ends the program
    qApp->installEventFilter(this);           // shortcuts and key preview see keys first
}

TForm::~TForm() { qApp->removeEventFilter(this); }

void TForm::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void TForm::SetClientSize(int width, int height) { resize(width, height); }

void TForm::SetBorderStyle(TFormBorderStyle style) {
    const Qt::WindowFlags keep = windowFlags() & Qt::WindowStaysOnTopHint;
    switch (style) {
        case bsNone:
            setWindowFlags(keep | Qt::Window | Qt::FramelessWindowHint);
            break;
        case bsToolWindow:
        case bsSizeToolWin:
            setWindowFlags(keep | Qt::Tool);
            break;
        case bsDialog:
            setWindowFlags(keep | Qt::Dialog);
            break;
        default:
            setWindowFlags(keep | Qt::Window);
            break;
    }
}

void TForm::SetFormStyle(TFormStyle style) { setWindowFlag(Qt::WindowStaysOnTopHint, style == fsStayOnTop); }

void TForm::MoveBeside(const QWidget& other) {
    move(other.frameGeometry().right() + 1, other.frameGeometry().top());
}

void TForm::SetColor(TColor color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fromTColor(color));
    setPalette(pal);
    setAutoFillBackground(true);
}

void TForm::SetFont(const TFont& font) {
    setFont(toQFont(font));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, fromTColor(font.Color));
    setPalette(pal);
}

void TForm::SetKeyPreview(bool preview) { FKeyPreview = preview; }

bool TForm::IsShortCut(WORD) { return false; }

int TForm::ShowModal() {
    FModalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    FModalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    FModalLoop = nullptr;
    setWindowModality(Qt::NonModal);
    return FModalResult;
}

void TForm::SetModalResult(int result) {
    FModalResult = result;
    if (result != mrNone && FModalLoop) close();
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    if (FPosition == poScreenCenter && screen()) {
        QRect area = frameGeometry();  // the whole window is centred, frame included
        area.moveCenter(screen()->availableGeometry().center());
        move(area.topLeft());
    }
    probe::Write(std::string("window\t") + windowTitle().toStdString());
    if (OnShow) Guarded([&] { OnShow(this); });
}

bool TForm::CanCloseNow() {
    bool canClose = true;
    if (OnCloseQuery) Guarded([&] { OnCloseQuery(this, canClose); });
    if (!canClose) return false;
    TCloseAction action = caHide;
    if (OnClose) Guarded([&] { OnClose(this, action); });
    if (action == caFree) deleteLater();
    return action != caNone;
}

void TForm::closeEvent(QCloseEvent* event) {
    if (!CanCloseNow()) {
        FModalResult = mrNone;
        return event->ignore();
    }
    event->accept();
    if (FModalLoop) {
        if (FModalResult == mrNone) FModalResult = mrCancel;
        FModalLoop->quit();
    }
    if (Application()->MainForm() == this) Application()->Terminate();
}

void TForm::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!OnPaint) return;
    TCanvas canvas(this);
    FCanvas = &canvas;
    Guarded([&] { OnPaint(this); });
    FCanvas = nullptr;
}

// A key pressed anywhere in this window goes to IsShortCut and key preview first. When neither
// consumes it, it is delivered again, unfiltered, so that the control with the focus and its
// parents see it exactly once (Qt would otherwise show it to this filter at every parent).
bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || FDispatchingPreviewed || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != this) return false;
    auto& keyEvent = static_cast<QKeyEvent&>(*event);
    if (!KeyConsumed(keyEvent)) {
        FDispatchingPreviewed = true;
        QCoreApplication::sendEvent(watched, event);
        FDispatchingPreviewed = false;
    }
    event->accept();
    return true;
}

bool TForm::KeyConsumed(QKeyEvent& event) {
    WORD key = VirtualKey(event);
    if (key == 0) return false;
    bool consumed = false;
    Guarded([&] { consumed = IsShortCut(key); });
    if (consumed || !FKeyPreview || !OnKeyDown) return consumed;
    Guarded([&] { OnKeyDown(this, key, ShiftStateOf(event.modifiers())); });
    return key == 0;
}

void RefreshNow(QWidget& widget) {
    widget.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace plat

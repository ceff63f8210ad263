#pragma once
// Inside the layer only: the Qt widget behind a control. Every control class makes its widget
// as a TWidget<QtClass>, which hands Qt's events to the control (TControl::Dispatch) and lets Qt
// draw and handle input only where the control is not owner-drawn. Tests may use WidgetOf to
// send Qt events to a control, as a user would.
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QWidget>
#include <utility>

#include "platform/Control.h"

namespace plat {

// The link from a widget back to its control; cut when the control goes away first.
class TWidgetLink {
  public:
    explicit TWidgetLink(TControl* control) : FControl(control) {}
    virtual ~TWidgetLink() = default;
    TControl* Control() const { return FControl; }
    void Detach() { FControl = nullptr; }

  protected:
    TControl* FControl;
};

// The program's window in front: the modal window that is up, else the active window, else the
// main form once it is shown (none before). A message box or dialog is owned by it; when the box
// or dialog is over, the window gets the keyboard back, with the focus where it was, because
// nothing else would give it back on a desktop without a window manager.
class TFrontWindow {
  public:
    TFrontWindow();
    ~TFrontWindow();
    TFrontWindow(const TFrontWindow&) = delete;
    TFrontWindow& operator=(const TFrontWindow&) = delete;
    QWidget* Window() const { return FWindow; }
    // The keyboard is no longer to be given back (it went elsewhere meanwhile).
    void Forget() { FWindow = nullptr; }

  private:
    QPointer<QWidget> FWindow;
    QPointer<QWidget> FFocus;
};

// Colours and cursors as descriptions write them (clNavy or $00800000; crHandPoint or 'C_MAGNIFY').
TColor ColorValue(const TPropertyValue& value);
TCursor CursorValue(const TPropertyValue& value);

// The widget of a control (null after the widget went away).
QWidget* WidgetOf(const TControl* control);
// The control a widget belongs to, or null.
TControl* ControlOf(const QWidget* widget);

struct TControl::Dispatch {
    using Base = std::function<void()>;
    static void Paint(TControl* control, QWidget* widget, QPaintEvent* event, const Base& base);
    static void MousePress(TControl* control, QMouseEvent* event, const Base& base);
    static void MouseDoubleClick(TControl* control, QMouseEvent* event, const Base& base);
    static void MouseRelease(TControl* control, QWidget* widget, QMouseEvent* event, const Base& base);
    static void MouseMove(TControl* control, QMouseEvent* event, const Base& base);
    static void Wheel(TControl* control, QWheelEvent* event, const Base& base);
    static void Key(TControl* control, QWidget* widget, QKeyEvent* event, bool press, const Base& base);
    static void Enter(TControl* control, bool enter);
    static void Focus(TControl* control, bool in);
    static void Resize(TControl* control);
    static bool ContextMenu(TControl* control, QContextMenuEvent* event);
    static bool OwnerDraw(const TControl* control) { return control->FOwnerDraw; }
};

template <class QtBase>
class TWidget : public QtBase, public TWidgetLink {
  public:
    template <class... Args>
    explicit TWidget(TControl* control, Args&&... args) : QtBase(std::forward<Args>(args)...), TWidgetLink(control) {}

  protected:
    using D = TControl::Dispatch;
    bool Owned() const { return FControl != nullptr; }
    bool Drawn() const { return FControl && D::OwnerDraw(FControl); }

    void paintEvent(QPaintEvent* e) override {
        if (!Owned()) return QtBase::paintEvent(e);
        D::Paint(FControl, this, e, [&] { QtBase::paintEvent(e); });
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!Owned()) return QtBase::mousePressEvent(e);
        D::MousePress(FControl, e, [&] { QtBase::mousePressEvent(e); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (!Owned()) return QtBase::mouseDoubleClickEvent(e);
        D::MouseDoubleClick(FControl, e, [&] { QtBase::mouseDoubleClickEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!Owned()) return QtBase::mouseReleaseEvent(e);
        D::MouseRelease(FControl, this, e, [&] { QtBase::mouseReleaseEvent(e); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!Owned()) return QtBase::mouseMoveEvent(e);
        D::MouseMove(FControl, e, [&] { QtBase::mouseMoveEvent(e); });
    }
    void wheelEvent(QWheelEvent* e) override {
        if (!Owned()) return QtBase::wheelEvent(e);
        D::Wheel(FControl, e, [&] { QtBase::wheelEvent(e); });
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!Owned()) return QtBase::keyPressEvent(e);
        D::Key(FControl, this, e, true, [&] { QtBase::keyPressEvent(e); });
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (!Owned()) return QtBase::keyReleaseEvent(e);
        D::Key(FControl, this, e, false, [&] { QtBase::keyReleaseEvent(e); });
    }
    void enterEvent(QEnterEvent* e) override {
        QtBase::enterEvent(e);
        if (Owned()) D::Enter(FControl, true);
    }
    void leaveEvent(QEvent* e) override {
        QtBase::leaveEvent(e);
        if (Owned()) D::Enter(FControl, false);
    }
    void focusInEvent(QFocusEvent* e) override {
        QtBase::focusInEvent(e);
        if (Owned()) D::Focus(FControl, true);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QtBase::focusOutEvent(e);
        if (Owned()) D::Focus(FControl, false);
    }
    void resizeEvent(QResizeEvent* e) override {
        QtBase::resizeEvent(e);
        if (Owned()) D::Resize(FControl);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (!Owned() || !D::ContextMenu(FControl, e)) QtBase::contextMenuEvent(e);
    }
};

}  // namespace plat

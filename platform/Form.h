#pragma once
// The form every window of the program derives from, over a top-level QWidget:
// - geometry is the client area (SetClientSize), placed where its position rule says when first shown;
// - border styles give frameless, tool and dialog windows, FormStyle fsStayOnTop keeps it on top;
// - with KeyPreview set, OnKeyDown sees every key pressed in the window before the control with
//   the focus does; setting Key to 0 consumes it;
// - ShowModal runs until ModalResult is set or the window is closed, and returns the result;
//   closing without one gives mrCancel;
// - OnCloseQuery may refuse closing, OnClose may turn it into nothing (caNone) or a free (caFree);
// - closing the application's main form ends the message loop.
// - IsShortCut sees every key pressed in the window before key preview; true consumes it.
// Every event runs inside the exception guard.
#include <QEventLoop>
#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Keys.h"

namespace plat {

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
enum TCloseAction { caNone, caHide, caFree };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poScreenCenter };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

class TForm : public QWidget {
  public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    void SetCaption(const std::string& caption);
    void SetClientSize(int width, int height);
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void SetBorderStyle(TFormBorderStyle style);
    void SetFormStyle(TFormStyle style);
    void SetPosition(TPosition position) { FPosition = position; }
    // Places the window's left edge right of the other window's frame, tops aligned.
    void MoveBeside(const QWidget& other);
    void SetColor(TColor color);
    // The window's font; the controls on it take it over.
    void SetFont(const TFont& font);
    void SetKeyPreview(bool preview);
    void SetEnabled(bool enabled) { setEnabled(enabled); }

    int ShowModal();
    int ModalResult() const { return FModalResult; }
    // A non-zero result ends ShowModal.
    void SetModalResult(int result);
    void Close() { close(); }

    // The canvas while OnPaint runs, null otherwise.
    TCanvas* Canvas() const { return FCanvas; }

    TNotifyEvent OnShow;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TKeyEvent OnKeyDown;

  protected:
    // The window's own shortcut handling; the plain form has none.
    virtual bool IsShortCut(WORD key);
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool KeyConsumed(QKeyEvent& event);
    bool CanCloseNow();

    TPosition FPosition = poDesigned;
    bool FKeyPreview = false;
    bool FDispatchingPreviewed = false;
    int FModalResult = mrNone;
    QEventLoop* FModalLoop = nullptr;
    TCanvas* FCanvas = nullptr;
};

// Repaints the widget at once and lets pending non-input events run, for long actions on the
// user-interface thread that must show their progress.
void RefreshNow(QWidget& widget);

}  // namespace plat

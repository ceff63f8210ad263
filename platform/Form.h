#pragma once
// Windows and frames, built from their form descriptions (forms/<Name>.dfm, see
// platform/FormDescription.h for the text). A window class keeps only its fields, handlers and
// logic; its constructor names them and loads the description:
//
//     class TLoadingWnd : public plat::TForm {
//       public:
//         explicit TLoadingWnd(plat::TControl* owner);
//         plat::TLabel* LMessage;                        // controls of the description
//         plat::TProgressBar* ProgressBar;
//         void FormPaint(plat::TObject* Sender);         // handlers named in it
//         void FormClose(plat::TObject* Sender, plat::TCloseAction& Action);
//     };
//
//     TLoadingWnd::TLoadingWnd(plat::TControl* owner) : plat::TForm(owner) {
//         LoadForm("LoadingWnd", plat::TBindings()
//                                    .Field("LMessage", LMessage)
//                                    .Field("ProgressBar", ProgressBar)
//                                    .Handler("FormPaint", this, &TLoadingWnd::FormPaint)
//                                    .Handler("FormClose", this, &TLoadingWnd::FormClose));
//     }
//
// A frame (TFrame) does the same with its own description; a window whose layout places a frame
// or a control class of the program registers the class first (RegisterControlClass).
//
// The form, over a top-level window:
// - geometry is the client area (SetClientSize), placed where its position rule says when first
//   shown; the size limits (Constraints) are the whole window's, frame included;
// - border styles give frameless tool (bsNone, never active), tool and dialog windows; FormStyle
//   fsStayOnTop keeps it on top; border icons without the system menu leave a caption with no
//   button to close the window (a window manager that offers closing anyway still may);
// - with KeyPreview set, OnKeyDown sees every key pressed in the window before the control with
//   the focus does; setting Key to 0 consumes it;
// - ShowModal runs until ModalResult is set or the window is closed, and returns the result;
//   closing without one gives mrCancel;
// - OnCloseQuery may refuse closing, OnClose may turn it into nothing (caNone) or a free (caFree);
// - closing the application's main form ends the message loop; no other window's closing does;
// - a window that can take the keyboard takes it when shown, also where no window manager gives
//   it; when it closes while it has it, it gives the keyboard back to the window that was in front;
// - Esc that no control takes clicks the cancel button (SetCancelButton) when it is enabled; a
//   window without one closes, as dialogs do on Linux desktops (not the main form, nor a window
//   that never takes the keyboard);
// - IsShortCut sees every key pressed in the window before key preview; true consumes it;
// - PostMessage queues a message of the program's own that MessageReceived gets later.
// Every event runs inside the exception guard.
#include <QMargins>
#include <chrono>
#include <functional>
#include <memory>
#include <future>
#include <string>
#include <vector>

#include "platform/Control.h"

class QEventLoop;

namespace plat {

class TFrontWindow;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
enum TCloseAction { caNone, caHide, caFree };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poScreenCenter };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Builds the description's controls on the root (a window or frame), sets the root's and their
// properties, then assigns the handlers (so none runs while the layout is set up) and fills the
// fields. Throws plat::Exception naming the form.
void LoadForm(TControl& root, const std::string& formName, const TBindings& bindings);
// The same from a description already parsed (a file of the tests, the render tool).
void BuildForm(TControl& root, const TObjectDescription& description, const std::string& formName,
               const TBindings& bindings);

using TControlFactory = std::function<TPropertyTarget*(TPropertyTarget* parent, TControl& root)>;
// Lets descriptions place a class of the program (a frame, an owner-drawn control).
void RegisterControlClass(const std::string& className, TControlFactory factory);

class TForm : public TControl {
  public:
    // A window owned by another one (freed with it), or by the caller (owner null).
    explicit TForm(TControl* owner = nullptr);
    ~TForm() override;

    // As plat::LoadForm. The first window made (the main form, the first one shown) decodes its
    // pictures on a thread of its own meanwhile.
    void LoadForm(const std::string& formName, const TBindings& bindings);

    void SetCaption(const std::string& caption) override;
    void SetClientSize(int width, int height);
    void SetBorderStyle(TFormBorderStyle style);
    void SetBorderIcons(TBorderIcons icons);
    void SetFormStyle(TFormStyle style);
    TFormStyle FormStyle() const { return FFormStyle; }
    // The windows of style fsMDIChild, while this one is of style fsMDIForm; none otherwise. The
    // layer draws no MDI frame: such windows are ordinary windows that keep their style for the
    // code that asks for it.
    std::vector<TForm*> MDIChildren() const;
    void SetPosition(TPosition position) { FPosition = position; }
    // Size limits of the whole window; 0 is no limit.
    void SetConstraints(int minWidth, int minHeight, int maxWidth, int maxHeight);
    // Places the window, frame included, beside the other one, tops aligned: right of its frame
    // where the screen has room, else left of it, else over the other one where it covers least of
    // what the user works with there, in this order: the fewest of the things needed (the focus,
    // a screen area asked for each time the window is placed, empty for none, and the needed
    // controls), the least of the focus, the fewest of the other controls, the least of all the
    // controls and the least of the other window. Hidden controls count for nothing. The place
    // holds from then on: the position rule no longer centres the window.
    void MoveBeside(const TForm& other, std::function<TRect()> focus,
                    const std::vector<const TControl*>& needed,
                    const std::vector<const TControl*>& others = {});
    // Places the window, frame included, over the work area of the screen and asks the window
    // manager to maximise it as well; one that ignores the request (or none) leaves the place.
    void FillWorkArea();
    // The window's cancel button: Esc that no control of the window takes clicks it, when it can
    // take the focus.
    void SetCancelButton(TControl* button) { FCancelButton = button; }
    void SetKeyPreview(bool preview) { FKeyPreview = preview; }
    // Restores the window from minimised and brings it to the front.
    void SetForeground();

    int ShowModal();
    int ModalResult() const { return FModalResult; }
    // A non-zero result ends ShowModal.
    void SetModalResult(int result);
    void Close();
    // Repaints the window at once and lets pending non-input events run, for long actions on
    // the user-interface thread that must show their progress.
    void RefreshNow();
    // For a long action that reports many small steps: draws what the step changed and lets pending
    // non-input events run, at once when `now` (the first and the last step) or when the window has
    // not been refreshed for kRefreshPaceMs (on the steady clock of platform/Clock.h), else nothing;
    // nothing at all while the window is hidden.
    // A folder of small photos reports steps far faster than anyone can follow them; drawing every
    // one would cost more than the work it reports.
    void RefreshAtPace(bool now);
    static constexpr int kRefreshPaceMs = 30;
    void PostMessage(unsigned message);

    TNotifyEvent OnShow;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;

    class FormWidget;

  protected:
    // The window's own shortcut handling; the plain form has none.
    virtual bool IsShortCut(WORD key);
    // A message queued with PostMessage.
    virtual void MessageReceived(unsigned message);
    // The form's OnKeyDown sees keys through key preview only.
    void KeyDown(WORD& Key, TShiftState Shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class FormWidget;
    void DoShow(bool spontaneous);
    void DecodeShownArtwork();
    void Hidden();
    bool CanCloseNow();
    bool Closing();
    bool KeyConsumed(WORD key, TShiftState shift);
    void ApplyConstraints();
    void ApplyBorder();
    bool CancelKey();
    bool ClosesOnEscape() const;
    void Maximize();
    // Runs the placement now and again whenever the window manager changes the frame around the
    // window: the frame's size is known only once the window is on the screen.
    void Place(std::function<void()> placement);
    void RunPlacement();
    void FrameMayHaveChanged();

    TFormStyle FFormStyle = fsNormal;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition FPosition = poDesigned;
    bool FKeyPreview = false;
    bool FDispatchingPreviewed = false;
    int FModalResult = mrNone;
    QEventLoop* FModalLoop = nullptr;
    std::chrono::steady_clock::time_point FLastRefresh;
    QPointer<TControl> FCancelButton;
    std::function<void()> FPlacement;
    QMargins FPlacedFrame;  // the frame the placement was made for
    bool FPlacing = false;
    std::unique_ptr<TFrontWindow> FKeyboardFrom;  // where the keyboard goes back when this hides
    std::future<void> FArtworkDecoding;  // the pictures being decoded while the windows are made
    int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// A part of a window with a description of its own, placed on a window or in a scroll box.
class TFrame : public TControl {
  public:
    explicit TFrame(TControl* parent);
    void LoadForm(const std::string& formName, const TBindings& bindings) { plat::LoadForm(*this, formName, bindings); }
};

}  // namespace plat

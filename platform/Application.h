#pragma once
// The toolkit's application object: title, hint pause, the initialisation procedure run before
// any window exists, the windows it owns (the first created is the main form), the message loop
// and the exception box. It lives for the whole process; a TToolkitScope must exist before
// Initialize is called.
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace plat {

class TForm;

// The toolkit itself, which every window, timer and picture needs: the program's main makes one
// before any window and keeps it until it returns (argc is kept by reference meanwhile). Its
// application clears the upper halves of the vector registers around every event it delivers
// (platform/VectorState.h).
class TToolkitScope {
  public:
    TToolkitScope(int& argc, char** argv);
    ~TToolkitScope();
    TToolkitScope(const TToolkitScope&) = delete;
    TToolkitScope& operator=(const TToolkitScope&) = delete;

  private:
    std::unique_ptr<QApplication> FToolkit;
};

class TApplication {
  public:
    // Run by Initialize after the style is installed, before any window exists.
    std::function<void()> InitProc;

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }
    // Delay before a hint (tooltip) appears.
    void SetHintPause(int milliseconds);
    int HintPause() const { return FHintPause; }

    // Installs the Fusion style (with the hint pause) and runs InitProc.
    void Initialize();

    // Creates a window owned by the application and stores it in its global pointer; the first
    // one becomes the main form, whose closing ends the message loop. A window the program frees
    // itself earlier (the progress window) is simply forgotten.
    template <class Form, class GlobalPointer>
    void CreateForm(GlobalPointer& global) {
        auto* form = new Form(nullptr);
        global = form;
        Adopt(form);
    }
    TForm* MainForm() const { return FMainForm; }

    // Shows the main form, runs the message loop until the main form closes (Terminate), then
    // frees the windows (last created first). No other window's closing ends the loop.
    int Run();
    void Terminate();
    // Lets pending window messages run (user input included).
    void ProcessMessages();

    // The exception box: the text (with a full stop added as the toolkit does), the title as
    // caption, an error icon and OK.
    void ShowException(const std::string& message);

  private:
    void Adopt(TForm* form);

    std::string FTitle;
    int FHintPause = 500;
    TForm* FMainForm = nullptr;
    std::vector<QPointer<TForm>> FForms;
};

// The one application object.
TApplication* Application();

}  // namespace plat

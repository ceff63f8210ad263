#include "platform/Application.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <thread>

#include "platform/Form.h"
#include "platform/MessageBox.h"
#include "platform/VectorState.h"

namespace plat {

namespace {

// Fusion everywhere (the same pixels on every desktop), with the application's hint pause.
class HintPauseStyle : public QProxyStyle {
  public:
    explicit HintPauseStyle(const TApplication& app)
        : QProxyStyle(QStyleFactory::create("Fusion")), FApp(app) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return FApp.HintPause();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

  private:
    const TApplication& FApp;
};

// Where no session bus is named (a bare X server, no desktop session), libdbus would start one when
// the toolkit's accessibility bridge first asks for it, in the middle of building the windows: it
// forks the process to run dbus-launch, and a child forked while another thread holds the
// allocator's lock never gets to run it, leaving the program waiting for its answer for good. The
// bus is looked for where a user session keeps it instead; where there is none, the bridge finds
// none at once.
void KeepSessionBusFromBeingStarted() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray folder = runtime.isEmpty() ? "/run/user/" + QByteArray::number(getuid()) : runtime;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder + "/bus");
}

// The toolkit's application, which clears the upper halves of the vector registers around every
// event it delivers. Its drawing (the AVX2 fills of the raster engine) leaves them in use after
// every paint, and the handlers that run next (timers, messages, input, the next window's paint) and
// the code after a Repaint or ProcessMessages would pay for them on every scalar floating-point
// instruction. Once per event rather than once per pass of the loop: a pass delivers the posted
// paints and the timers that follow in one go, with nothing in between.
class TVectorCleanApplication : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        ClearUpperVectorState();
        const bool handled = QApplication::notify(receiver, event);
        ClearUpperVectorState();
        return handled;
    }
};

}  // namespace

// The toolkit reads the font configuration (dozens of XML files and the font caches) only when the
// first window lays out a text, on the thread that builds the windows. Read on a thread of its own
// while the toolkit starts, it is ready by then. Making the application leaves the upper halves of
// the vector registers in use on some machines (see platform/VectorState.h): cleared afterwards,
// before this thread runs anything else or starts a thread that would inherit the state.
TToolkitScope::TToolkitScope(int& argc, char** argv) {
    KeepSessionBusFromBeingStarted();
    std::thread fontConfiguration([] {
        ClearUpperVectorState();
        FcInit();
    });
    FToolkit = std::make_unique<TVectorCleanApplication>(argc, argv);
    fontConfiguration.join();
    ClearUpperVectorState();
}

TToolkitScope::~TToolkitScope() = default;

void TApplication::SetHintPause(int milliseconds) { FHintPause = milliseconds; }

void TApplication::Initialize() {
    QApplication::setStyle(new HintPauseStyle(*this));
    if (InitProc) InitProc();
}

int TApplication::Run() {
    // The program ends when its main form closes (Terminate), never because the toolkit counts
    // no other window left: a box or dialog closing while no window is active would otherwise
    // end it, and the toolkit's quit would ask the main form's close question over and over.
    QApplication::setQuitOnLastWindowClosed(false);
    if (FMainForm) FMainForm->Show();
    const int result = QApplication::exec();
    for (auto form = FForms.rbegin(); form != FForms.rend(); ++form) delete form->data();
    FForms.clear();
    FMainForm = nullptr;
    return result;
}

// The main form has agreed to close: the loop ends without asking the other windows again.
void TApplication::Terminate() { QCoreApplication::exit(0); }

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

void TApplication::ShowException(const std::string& message) {
    std::string text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    MessageBox(text, FTitle, MB_OK | MB_ICONERROR);
}

void TApplication::Adopt(TForm* form) {
    if (!FMainForm) FMainForm = form;
    FForms.emplace_back(form);
}

TApplication* Application() {
    static TApplication application;
    return &application;
}

}  // namespace plat

// Checks a real drag between two windows' worth of panels on an X display, the way a user drags:
// the source panel starts DoDragDrop with a shell data object of folder "alpha", the target panel
// is registered as the drop target of folder "gamma", and xdotool moves the mouse, presses and
// releases (with Ctrl held when asked). It runs Qt's own drag loop, which the tests replace by a
// seam, so it needs a display:
//   xvfb-run -a -s "-screen 0 1024x768x24" build-test/bin/drag_check [copy]
// Exit 0 when alpha was moved (or with "copy", copied) into gamma, 1 otherwise.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/ControlWidget.h"
#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/shell/ShellDragDrop.h"
#include "shell/KitShDragDrop.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Starts the drag when the left button goes down on the source panel, and ends the run after it.
class DragStarter : public QObject {
  public:
    DragStarter(std::string desktop, bool copy) : FDesktop(std::move(desktop)), FCopy(copy) {}
    int Result = 1;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        const UniquePidl alpha = PathToPidl(FDesktop + "/alpha", nullptr);
        TKitShellPIDLS lists;
        lists.Add(PidlCloneParent(alpha.get()).get());
        lists.Add(PidlLastItem(alpha.get()));
        unsigned effect = DROPEFFECT_NONE;
        const HRESULT result = DoDragDrop(std::make_shared<TKitShellDataObject>(lists),
                                          std::make_shared<TKitShellDropSource>(), 0x70000177u, &effect);
        const bool arrived = fs::exists(FDesktop + "/gamma/alpha/photo.jpg");
        const bool stayed = fs::exists(FDesktop + "/alpha/photo.jpg");
        std::printf("DoDragDrop 0x%x, effect %u, gamma/alpha %s, alpha %s\n", static_cast<unsigned>(result),
                    effect, arrived ? "arrived" : "missing", stayed ? "stayed" : "gone");
        Result = result == DRAGDROP_S_DROP && arrived && stayed == FCopy &&
                         effect == (FCopy ? DROPEFFECT_COPY : DROPEFFECT_MOVE)
                     ? 0
                     : 1;
        QTimer::singleShot(0, qApp, &QApplication::quit);
        return true;
    }

  private:
    std::string FDesktop;
    bool FCopy;
};

QStringList MouseScript(QPoint from, QPoint to, bool copy) {
    auto point = [](QPoint at) { return QStringList{QString::number(at.x()), QString::number(at.y())}; };
    QStringList script;
    if (copy)
        script << "keydown"
               << "ctrl";
    script << "mousemove" << point(from) << "sleep"
           << "0.3"
           << "mousedown"
           << "1"
           << "sleep"
           << "0.3";
    script << "mousemove" << point(from + QPoint(30, 0)) << "sleep"
           << "0.3";
    script << "mousemove" << point(to) << "sleep"
           << "0.3";
    script << "mousemove" << point(to + QPoint(5, 5)) << "sleep"
           << "0.5"
           << "mouseup"
           << "1";
    if (copy)
        script << "keyup"
               << "ctrl";
    return script;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool copy = argc > 1 && std::string(argv[1]) == "copy";
    QTemporaryDir root;
    const std::string desktop = root.path().toStdString() + "/desktop";
    fs::create_directories(desktop + "/alpha");
    fs::create_directories(desktop + "/gamma");
    fs::create_directories(root.path().toStdString() + "/home");
    std::ofstream(desktop + "/alpha/photo.jpg") << "jpeg";
    ShellVolume slash;
    slash.mountPath = "/";
    SetShellNamespaceForTests(desktop, root.path().toStdString() + "/home", {slash});

    auto window = std::make_unique<TForm>();
    window->SetClientSize(400, 200);
    TPanel* source = new TPanel(window.get());
    source->SetBounds(10, 10, 150, 150);
    TPanel* target = new TPanel(window.get());
    target->SetBounds(220, 10, 150, 150);
    window->Show();

    const UniquePidl gamma = PathToPidl(desktop + "/gamma", nullptr);
    std::shared_ptr<IDropTarget> dropTarget;
    if (FAILED(GetUIObjectOf(*DesktopFolder(), gamma.get(), &dropTarget)) ||
        FAILED(RegisterDragDrop(target, dropTarget)))
        return 1;
    DragStarter starter(desktop, copy);
    WidgetOf(source)->installEventFilter(&starter);
    // The mouse script starts once the window is on the screen; the run ends when the drag has.
    QTimer::singleShot(0, [&] {
        const QPoint from = WidgetOf(source)->mapToGlobal(QPoint(50, 50));
        const QPoint to = WidgetOf(target)->mapToGlobal(QPoint(50, 50));
        if (!QProcess::startDetached("xdotool", MouseScript(from, to, copy))) {
            std::printf("xdotool could not be started (scripts/install-deps.sh installs it)\n");
            QApplication::exit(1);
        }
    });
    app.exec();
    return starter.Result;
}

// Renders one window or control of the program to a PNG, as it paints itself off-screen:
//   render_window LoadingWnd out.png [reference.png]
// A name the list below does not know is looked up among the form descriptions compiled in
// (forms/<name>.dfm) and the window is built from its description alone, without its class's
// handlers. With a reference it fails (exit 1) when any pixel differs from it. Run without
// arguments it lists the names it knows. Each later window adds one line below.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/CheckBoxEx.h"
#include "app/LoadingWindow.h"
#include "app/TrackBarEx.h"
#include "browser/FormatsForm.h"
#include "browser/InfoWindow.h"
#include "order/AboutForm.h"
#include "order/AppUpdateForm.h"
#include "order/PriceListUpdate.h"
#include "browser/MainWindow.h"
#include "browser/SaveWindow.h"
#include "platform/Application.h"
#include "shell/BrowseFoldersForm.h"
#include "platform/ControlWidget.h"
#include "platform/Form.h"
#include "tests/browser/ImageViewTestHost.h"

namespace {

using Factory = std::function<std::unique_ptr<plat::TControl>()>;

std::unique_ptr<plat::TControl> MakeTrackBar() {
    auto bar = std::make_unique<TTrackBarEx>(nullptr);
    bar->SetBounds(0, 0, 200, 30);
    bar->BackColor = 0xF7F7F7;
    bar->SetMin(-100);
    bar->SetMax(100);
    bar->SetFrequency(100);
    bar->SetPosition(0);
    return bar;
}

std::unique_ptr<plat::TControl> MakeCheckBox() {
    auto box = std::make_unique<TCheckBoxEx>(nullptr);
    box->SetBounds(0, 0, 150, 17);
    box->SetCaption("Zapamiętaj hasło");
    box->SetChecked(true);
    return box;
}

// The update notice's found face, with a Polish version name and a link too long for the line.
std::unique_ptr<plat::TControl> MakeUpdateNotice() {
    auto notice = std::make_unique<TAppUpdateWnd>(nullptr);
    notice->Version = "1.2 (zażółć gęślą jaźń)";
    notice->DownloadUrl = "https://zdjecia.orvelle.pl/brellisk/pobierz/Orvelle-1.2-instalator-dla-systemu-Linux-x86_64.tar.gz";
    notice->SetFound(true);
    return notice;
}

const std::map<std::string, Factory>& Registry() {
    static const std::map<std::string, Factory> registry = {
        {"MainWnd", [] { return std::make_unique<TMainWnd>(nullptr); }},
        {"LoadingWnd", [] { return std::make_unique<TLoadingWnd>(nullptr); }},
        {"FormatsWnd", [] { return std::make_unique<TFormatsWnd>(nullptr); }},
        {"InfoWnd", [] { return std::make_unique<TInfoWnd>(nullptr); }},
        {"SaveWnd", [] { return std::make_unique<TSaveWnd>(nullptr); }},
        {"BrowseFoldersWnd", [] { return std::make_unique<TBrowseFoldersWnd>(nullptr); }},
        {"AboutWnd", [] { return std::make_unique<TAboutWnd>(nullptr); }},
        {"PriceListUpdateWnd", [] { return std::make_unique<TPriceListUpdateWnd>(nullptr); }},
        {"AppUpdateWnd", MakeUpdateNotice},
        {"TrackBarEx", MakeTrackBar},
        {"CheckBoxEx", MakeCheckBox},
        {"ImageView", imageviewtest::MakeGridWindow},
    };
    return registry;
}

std::unique_ptr<plat::TControl> FromDescription(const std::string& formName) {
    auto form = std::make_unique<plat::TForm>();
    plat::TBindings bindings;
    bindings.IgnoreUnboundHandlers = true;
    plat::LoadForm(*form, formName, bindings);
    return form;
}

int Usage() {
    std::fprintf(stderr, "usage: render_window NAME OUT.png [REFERENCE.png]\nnames:");
    for (const auto& entry : Registry()) std::fprintf(stderr, " %s", entry.first.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

// The number of pixels that differ, or -1 when the sizes differ or the reference cannot be read.
long long DifferingPixels(const QImage& rendered, const QString& referencePath) {
    const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
    const QImage picture = rendered.convertToFormat(QImage::Format_RGB32);
    if (reference.isNull() || reference.size() != picture.size()) return -1;
    long long differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) differing += picture.pixel(x, y) != reference.pixel(x, y);
    return differing;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication application(argc, argv);
    plat::Application()->Initialize();  // the program's style, without its start-up
    if (argc != 3 && argc != 4) return Usage();
    const auto found = Registry().find(argv[1]);
    const bool described = found == Registry().end() && plat::HasFormDescription(argv[1]);
    if (found == Registry().end() && !described) return Usage();
    std::unique_ptr<plat::TControl> control;
    try {
        control = described ? FromDescription(argv[1]) : found->second();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(QFileInfo(out).path());
    const QImage rendered = plat::WidgetOf(control.get())->grab().toImage();
    if (!rendered.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc == 3) return 0;
    const long long differing = DifferingPixels(rendered, QString::fromLocal8Bit(argv[3]));
    if (differing == 0) return 0;
    if (differing < 0)
        std::fprintf(stderr, "%s: size differs from %s or it cannot be read\n", argv[2], argv[3]);
    else
        std::fprintf(stderr, "%s: %lld pixels differ from %s\n", argv[2], differing, argv[3]);
    return 1;
}

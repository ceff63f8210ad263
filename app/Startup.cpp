#include "app/Startup.h"

#include "app/AppCommons.h"
#include "app/Messageboxes.h"
#include "app/MySettings.h"
#include "app/Strconv.h"
#include "image/PxImageTIF.h"
#include "platform/Application.h"
#include "platform/Guard.h"

namespace {

// Ends start-up after its failure has been shown; WinMain turns it into the exit code.
struct StartupFailed {};

}  // namespace

void InitProgram(const std::function<void()>& loadCachedPriceList) {
    AppSettings = std::make_unique<MySettings>();
    AppSettings->LastUpdate = MyApp()->FVersionSign;
    LoadSettings(*AppSettings, MyApp()->FIniFile);  // a missing or unreadable file keeps the defaults
    plat::Application()->SetTitle(MyApp()->GetShortName());
    plat::Application()->SetHintPause(250);
    try {
        InitStrConv(MyApp()->GetDirectory() + StrConvLibraryName);
    } catch (...) {
        ErrorMsg("Nie można zainicjować strconv.dll");
        throw StartupFailed();
    }
    try {
        if (loadCachedPriceList) loadCachedPriceList();
    } catch (...) {
        // A missing or damaged cached list only means an empty one until the next download.
    }
    PxImageTIF::SilenceWarnings();
}

int WinMain(const std::function<void()>& createForms, const std::function<void()>& loadCachedPriceList) {
    plat::TApplication* application = plat::Application();
    application->InitProc = [loadCachedPriceList] { InitProgram(loadCachedPriceList); };
    try {
        application->Initialize();
        createForms();
        application->Run();
        return 0;
    } catch (const StartupFailed&) {
        return 1;
    } catch (...) {
        application->ShowException(plat::ExceptionText(std::current_exception()));
        return 1;
    }
}

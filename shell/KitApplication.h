#pragma once
// The component library's application object: one per program, made at start-up after the
// toolkit's application object exists and freed before that goes. It notes whether an earlier
// instance of the program runs, owns the shared timer pool (50 ms base) and the library's
// settings component, holds the theme switches of the library's controls, and offers a text log,
// exception logging, a stopwatch, a pattern brush and the request to end the session or the
// machine's run (which the system's policy may refuse).
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "shell/KitClass.h"
#include "shell/KitCustomComponent.h"
#include "shell/KitIniCtrl.h"
#include "shell/KitProcs.h"
#include "shell/KitTimerPool.h"

namespace plat {
class InstanceMapping;
}

enum TKitApplicationOption : unsigned {
    aoAutoRealizePalette = 1u << 0,
    aoMouseCtrlActive = 1u << 1,
    aoLogAlwaysClear = 1u << 2,
    aoLogException = 1u << 3,
    aoLogHeader = 1u << 4,
    aoLogNr = 1u << 5,
    aoLogTime = 1u << 6,
    aoLogDate = 1u << 7,
};
using TKitApplicationOptions = unsigned;
enum TKitEditMode : unsigned { emInsert = 1, emShift = 2, emCtrl = 4, emAlt = 8, emCaps = 16, emNum = 32, emScroll = 64 };
using TKitEditModes = unsigned;
enum TKitExitCode { ecRestart, ecQuit, ecReboot };
enum TKitLogAction { laNone, laClearLog, laBackupLog };

class TKitApplication;
using TKitMaxLogSizeEvent = std::function<void(TKitApplication* Sender, const std::string& LogName, bool& Cancel)>;
using TKitOnHeaderWrite = std::function<void(TKitApplication* Sender, std::vector<std::string>& Target)>;
using TKitExceptionEvent = std::function<void(TKitApplication* Sender, std::exception_ptr E, bool& Cancel)>;

// The library's own theme message, sent to every form on a theme change.
constexpr unsigned KM_THEMECHANGED = 0xB0D6;

// Who an exception is logged for: a component (its class and its name), any other object (its
// class), or nobody.
class TKitSender {
  public:
    TKitSender() = default;
    TKitSender(const TKitCustomComponent& Component)
        : FClassName(Component.ClassName()), FName(Component.Name), FComponent(true) {}
    // Any other object, by its class.
    explicit TKitSender(std::string ClassName) : FClassName(std::move(ClassName)) {}
    // "Class (Name: name): ", "Class: ", or empty for nobody.
    std::string Prefix() const;

  private:
    std::string FClassName;
    std::string FName;
    bool FComponent = false;
};

class TKitApplication : public TKitCustomComponent {
  public:
    TKitApplication();
    ~TKitApplication() override;

    // Timers on the shared pool, identified 0xFD01..0xFDFA by the lowest free of 250 slots; 0 when
    // no slot is free or the pool refuses the interval.
    std::uint16_t AddTimer(std::uint16_t interval, TKitTimerNotifyEvent handler);
    std::uint16_t AddTimerExt(std::uint16_t interval, std::int32_t callCount, bool enabled, TKitTimerNotifyEvent handler);
    void RemoveTimer(std::uint16_t ident);
    TKitTimerPool* Timers() const { return FTimerPool.get(); }
    TKitIniCtrl* Ini() const { return FIniCtrl.get(); }

    // Asks the login manager to end the user's session (ecRestart), to switch the machine off
    // (ecQuit) or to restart it (ecReboot); when it accepts, the program is told to end. False when
    // the system's policy refuses or the login manager cannot be reached.
    bool QuitWindows(TKitExitCode code);
    // The program's title as UTF-16 text.
    std::u16string UnicodeTitle() const;
    void SetUnicodeTitle(const std::u16string& Value);
    // The style object of the library's message boxes; none is set by the library.
    TKitCustomComponent* MsgBox() const { return FMsgBoxStyle; }
    void SetMsgBox(TKitCustomComponent* Value) { FMsgBoxStyle = Value; }

    // OnException may cancel; else, with aoLogException, the exception is logged; then it is shown
    // in the application's exception box.
    void HandleException(std::exception_ptr error, const TKitSender& Sender = {});
    // Logs "text, Address: address" of the exception (when there is one), after the sender's
    // prefix (when there is a sender).
    void LogException(std::exception_ptr error, const TKitSender& Sender);
    // One log entry, or "#Header", "#Line", "#CR".
    void LogWrite(const std::string& text);
    std::string GetDefaultRegPath() const;

    void STWStart();
    double STWStopExt() const;
    std::int64_t STWStop() const;

    bool XPThemesSupported() const;
    bool UseXPThemes() const;
    void SetUseXPThemes(bool value);
    bool UseXPThemesKitOnly() const { return FKitOnly; }
    void SetUseXPThemesKitOnly(bool value);
    TKitThemeMode ThemeGlobalMode() const { return FGlobalThemeMode; }
    void SetThemeGlobalMode(TKitThemeMode value);
    bool XPManifestAvailable() const { return FManifest; }
    // Tells every form, and the controls inside the visible ones, that the theme changed.
    void DoThemeChange();

    const std::string& LogName() const { return FLogName; }
    void SetLogName(const std::string& name);
    TKitPathPrefix LogPrefix() const { return FLogPrefix; }
    void SetLogPrefix(TKitPathPrefix prefix);
    TKitEditModes EditMode() const { return FEditMode; }
    void SetEditMode(TKitEditModes value);
    // An 8 x 8 checkerboard of the colour over white.
    const plat::TBitmap& GetBrushBitmap(plat::TColor color);
    const plat::TBitmap& PatternBitmap();
    void SetCheckBitmap(const plat::TBitmap* bitmap);
    int CheckCustomWidth() const { return FCheckBitmap ? FCheckBitmap->Width() / 6 : 0; }
    int CheckCustomHeight() const { return FCheckBitmap ? FCheckBitmap->Height() : 0; }

    bool IsPrevRunning() const { return FIsPrevRunning; }
    std::uint32_t PreviouseAppWin() const { return FPreviouseAppWin; }
    int CheckDefHeight() const { return FCheckHeight; }
    int CheckDefWidth() const { return FCheckWidth; }
    std::int64_t TimerFrequency() const { return FTimerFrequency; }

    bool ForceANSI = false;
    std::string LogMask = "#tdl";
    std::string Company;
    std::string Version;
    TKitApplicationOptions Options = aoMouseCtrlActive | aoLogAlwaysClear | aoLogHeader | aoLogNr;
    std::uint8_t DlgEffectDelay = 3;
    std::int32_t LogMaxsize = -1;
    TKitLogAction LogMaxAction = laNone;
    bool ThemeUseColorProperty = true;
    std::function<void(TKitApplication* Sender)> OnEditModeChange;
    TKitMaxLogSizeEvent OnMaxLogSize;
    TKitOnHeaderWrite OnHeaderWrite;
    TKitExceptionEvent OnException;

  private:
    void CheckPreviousInstance();
    void WriteHeader(std::vector<std::string>& lines);
    // Decides, before an entry, whether the log starts anew; false when the entry is cancelled.
    bool PrepareLog(bool& startNew);

    TKitEditModes FEditMode = emInsert;
    std::unique_ptr<TKitIniCtrl> FIniCtrl;
    std::unique_ptr<plat::TBitmap> FMonoPattern;
    std::unique_ptr<plat::TBitmap> FPatternBitmap;
    plat::TColor FLastColor = 0x1FFFFFFF;
    std::unique_ptr<TKitTimerPool> FTimerPool;
    TKitPathPrefix FLogPrefix = ppProgram;
    std::string FLogName;
    std::uint8_t FUpdate = 0;
    std::int32_t FCounter = 0;
    std::int64_t FTimerFrequency = 0;
    std::chrono::steady_clock::time_point FStartTime{};
    bool FStarted = false;
    std::unique_ptr<plat::TBitmap> FCheckBitmap;
    TKitCustomComponent* FMsgBoxStyle = nullptr;
    std::unique_ptr<plat::InstanceMapping> FMHandle;
    bool FIsPrevRunning = false;
    std::uint32_t FPreviouseAppWin = 0;
    int FCheckHeight = 0;
    int FCheckWidth = 0;
    bool FKitOnly = false;
    bool FUseXPThemes = true;
    bool FManifest = true;
    TKitThemeMode FGlobalThemeMode = ttmPlatform;
    bool FTimerSlots[250] = {};
};

// The one application object of the library; null before start-up made it and after it went.
TKitApplication* KitApplication();
// Start-up and shutdown of the library: made after the toolkit's application object exists,
// freed before it goes.
void CreateKitApplication();
void FreeKitApplication();
// Holds the library's application object for the program's run: declared right after the
// toolkit's application object, so it goes first.
struct TKitApplicationScope {
    TKitApplicationScope() { CreateKitApplication(); }
    ~TKitApplicationScope() { FreeKitApplication(); }
    TKitApplicationScope(const TKitApplicationScope&) = delete;
    TKitApplicationScope& operator=(const TKitApplicationScope&) = delete;
};

// The registry path that settings default to: the application object's, or, before it exists,
// one made from the program's title.
std::string KitDefaultRegPath();
// Hands an exception to the application object's handler (the toolkit's box without one).
void KitHandleException(std::exception_ptr error);

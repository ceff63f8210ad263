/*
 * Implements the library's single application object and the free functions around it. The object
 * lives in a file-local unique pointer that CreateKitApplication fills once and FreeKitApplication
 * empties; the free functions fall back to plain behaviour while it is absent. On construction it
 * settles the log name, checks a named instance mapping for an earlier copy of the program, and
 * makes the timer pool and the settings component. LogWrite calls PrepareLog before each entry and
 * uses FUpdate to tell the run's first write from later ones.
 */
#include "shell/KitApplication.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Guard.h"
#include "platform/ThemeServices.h"
#include "platform/shell/InstanceMapping.h"
#include "platform/shell/LoginManager.h"
#include "platform/shell/ObjectInfo.h"
#include "platform/shell/TextCase.h"

namespace {

// Null outside the span between CreateKitApplication and FreeKitApplication; KitApplication() and
// the free helpers test it before use.
std::unique_ptr<TKitApplication> gKitApplication;

// Timer idents start one above this base, so slot 0 gets 0xFD01 and slot 249 gets 0xFDFA;
// RemoveTimer maps an ident back to its slot by the same sum.
constexpr std::uint16_t kFirstTimerIdent = 0xFD00;
// Must equal the size of FTimerSlots, which both the slot loop and RemoveTimer index by it.
constexpr int kTimerSlots = 250;
// The rule line that closes the header and that "#Line" writes.
const std::string kStars(80, '*');

// Only ASCII letters change, so the mapping name does not depend on the user's locale.
std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The text stays empty when localtime fails; 64 bytes bound what strftime may write.
std::string LocalTimeText(const char* format) {
    const std::time_t now = std::time(nullptr);
    char text[64] = {};
    if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, format, local);
    return text;
}

std::string ApplicationTitle() { return plat::Application()->Title(); }

// Blank parts are left out, and the program's file name stands in for a blank title: no company,
// title "Photos" and no version give "Software\Photos\".
std::string DefaultRegPath(const std::string& company, const std::string& version) {
    std::string path = "Software\\";
    if (!IsBlank(company)) path += company + "\\";
    const std::string title = ApplicationTitle();
    path += (IsBlank(title) ? ProgramFileName() : title) + "\\";
    if (!IsBlank(version)) path += version + "\\";
    return path;
}

}  // namespace

TKitApplication* KitApplication() { return gKitApplication.get(); }

// A second call keeps the object that already exists.
void CreateKitApplication() {
    if (!gKitApplication) gKitApplication = std::make_unique<TKitApplication>();
}

void FreeKitApplication() { gKitApplication.reset(); }

std::string KitDefaultRegPath() {
    return gKitApplication ? gKitApplication->GetDefaultRegPath() : DefaultRegPath("", "");
}

// Before start-up or after shutdown the toolkit's handler takes the exception, so OnException and
// logging are skipped.
void KitHandleException(std::exception_ptr error) {
    if (gKitApplication)
        gKitApplication->HandleException(error);
    else
        plat::HandleException(error);
}

// The log name is set first, so logging works from the start. The timer frequency is the steady
// clock's ticks per second, 1000000000 for a nanosecond period. The check box bitmap holds four
// columns by three rows of boxes, so 52 by 39 pixels gives 13 by 13.
TKitApplication::TKitApplication() {
    SetLogName("");
    CheckPreviousInstance();
    FTimerPool = std::make_unique<TKitTimerPool>(50);
    FIniCtrl = std::make_unique<TKitIniCtrl>();
    FTimerFrequency = std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num;
    const plat::TPoint checkBoxes = plat::CheckBoxesBitmapSize();
    FCheckHeight = checkBoxes.y / 3;
    FCheckWidth = checkBoxes.x / 4;
}

TKitApplication::~TKitApplication() = default;

// The mapping is named after the program's upper-cased file name, so every copy started from a
// file of that name opens the same one. It is offered this process's id in its first two values;
// when it already existed, its second stored value is kept as PreviouseAppWin.
void TKitApplication::CheckPreviousInstance() {
    const std::uint32_t self = plat::CurrentProcessId();
    FMHandle = std::make_unique<plat::InstanceMapping>(UpperAscii(ExtractFileName(ProgramFileName())),
                                                       std::array<std::uint32_t, 4>{self, self, 0, 0});
    if (FMHandle->AlreadyExists()) {
        FIsPrevRunning = true;
        FPreviouseAppWin = FMHandle->Read()[1];
    }
}

std::uint16_t TKitApplication::AddTimer(std::uint16_t interval, TKitTimerNotifyEvent handler) {
    return AddTimerExt(interval, -1, true, std::move(handler));
}

// Takes the lowest free slot and marks it used only when the pool accepts the timer; a refused
// interval leaves the slot free and returns 0, as does a full table.
std::uint16_t TKitApplication::AddTimerExt(std::uint16_t interval, std::int32_t callCount, bool enabled,
                                           TKitTimerNotifyEvent handler) {
    for (int slot = 0; slot < kTimerSlots; ++slot) {
        if (FTimerSlots[slot]) continue;
        const auto ident = static_cast<std::uint16_t>(kFirstTimerIdent + slot + 1);
        try {
            FTimerPool->AddTimerExt(ident, interval, callCount, enabled, std::move(handler));
        } catch (const plat::Exception&) {
            return 0;  // the pool refused the interval: no timer, as the result says
        }
        FTimerSlots[slot] = true;
        return ident;
    }
    return 0;
}

void TKitApplication::RemoveTimer(std::uint16_t ident) {
    // Idents outside 0xFD01..0xFDFA, including the 0 of a failed AddTimer, are ignored.
    if (ident <= kFirstTimerIdent || ident > kFirstTimerIdent + kTimerSlots) return;
    FTimerPool->RemoveTimer(ident);
    // Frees the slot for the next AddTimer: ident 0xFD03 frees slot 2.
    FTimerSlots[ident - kFirstTimerIdent - 1] = false;
}

// Any code other than ecRestart and ecQuit asks for a reboot; the program is told to end only
// after the request is accepted.
bool TKitApplication::QuitWindows(TKitExitCode code) {
    const plat::SessionEnd request = code == ecRestart ? plat::SessionEnd::LogOff
                                     : code == ecQuit  ? plat::SessionEnd::PowerOff
                                                       : plat::SessionEnd::Reboot;
    if (!plat::RequestSessionEnd(request)) return false;
    plat::Application()->Terminate();
    return true;
}

std::u16string TKitApplication::UnicodeTitle() const {
    return plat::Utf8ToUtf16(plat::Application()->Title());
}

void TKitApplication::SetUnicodeTitle(const std::u16string& Value) {
    plat::Application()->SetTitle(plat::Utf16ToUtf8(Value));
}

// Cancel starts false, so a handler that leaves it alone lets the exception be logged and shown.
void TKitApplication::HandleException(std::exception_ptr error, const TKitSender& Sender) {
    bool cancel = false;
    if (OnException) OnException(this, error, cancel);
    if (cancel) return;
    if (Options & aoLogException) LogException(error, Sender);
    plat::HandleException(error);
}

// Without an exception only the sender's prefix is written.
void TKitApplication::LogException(std::exception_ptr error, const TKitSender& Sender) {
    std::string text;
    if (error) {
        char address[32] = {};
        std::snprintf(address, sizeof address, "%p", plat::ExceptionAddress(error));
        text = plat::ExceptionText(error) + ", Address: " + address;
    }
    LogWrite(Sender.Prefix() + text);
}

// A sender without a class name gives no prefix; class TKitIniCtrl named Ini1 gives "TKitIniCtrl
// (Name: Ini1): ".
std::string TKitSender::Prefix() const {
    if (FClassName.empty()) return {};
    return FComponent ? FClassName + " (Name: " + FName + "): " : FClassName + ": ";
}

std::string TKitApplication::GetDefaultRegPath() const { return DefaultRegPath(Company, Version); }

void TKitApplication::STWStart() {
    FStartTime = std::chrono::steady_clock::now();
    FStarted = true;
}

// Seconds since STWStart; 0 when never started. Stopping does not reset the start, so later calls
// measure from the same point.
double TKitApplication::STWStopExt() const {
    if (!FStarted) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - FStartTime).count();
}

// Milliseconds, rounded to the nearest: 1.5 s gives 1500.
std::int64_t TKitApplication::STWStop() const { return std::llround(STWStopExt() * 1000.0); }

bool TKitApplication::XPThemesSupported() const { return plat::ThemesEnabled(); }

bool TKitApplication::UseXPThemes() const { return FUseXPThemes && XPThemesSupported(); }

// Turning on is refused where themes are unsupported. The flag changes even when themes are off
// system-wide, but nothing is broadcast then. Turning off keeps the app properties when only the
// library is themed, so its controls stay themed.
void TKitApplication::SetUseXPThemes(bool value) {
    if (value == FUseXPThemes || (value && !XPThemesSupported())) return;
    FUseXPThemes = value;
    if (!XPThemesSupported()) return;
    if (value)
        plat::SetThemeAppProperties(3);
    else if (!FKitOnly)
        plat::SetThemeAppProperties(0);
    DoThemeChange();
}

// Switches the app properties only when turning on outside ttmPlatform mode; turning off just
// clears the flag.
void TKitApplication::SetUseXPThemesKitOnly(bool value) {
    FKitOnly = value;
    if (value && FGlobalThemeMode != ttmPlatform) {
        plat::SetThemeAppProperties(3);
        DoThemeChange();
    }
}

void TKitApplication::SetThemeGlobalMode(TKitThemeMode value) {
    FGlobalThemeMode = value;
    DoThemeChange();
}

void TKitApplication::DoThemeChange() { plat::BroadcastThemeChange(!FKitOnly); }

// A blank name gives the program's path with .LOG, and a file name without a dot gets .LOG, so
// "trace" becomes "trace.LOG". Unless the prefix is ppFixed, the file goes into that prefix's
// folder and any folder in the name is dropped.
void TKitApplication::SetLogName(const std::string& name) {
    std::string logName = IsBlank(name) ? ChangeFileExt(ProgramFileName(), ".LOG") : name;
    if (ExtractFileName(logName).find('.') == std::string::npos) logName += ".LOG";
    if (FLogPrefix != ppFixed) logName = PathOfPrefix(FLogPrefix, true) + ExtractFileName(logName);
    FLogName = logName;
}

// Re-applies the current name so the file moves to the new prefix's folder.
void TKitApplication::SetLogPrefix(TKitPathPrefix prefix) {
    FLogPrefix = prefix;
    SetLogName(FLogName);
}

// OnEditModeChange runs only on a real change.
void TKitApplication::SetEditMode(TKitEditModes value) {
    if (value == FEditMode) return;
    FEditMode = value;
    if (OnEditModeChange) OnEditModeChange(this);
}

// A LogMaxsize of 100 or less, a missing log or one within the limit needs nothing. Otherwise
// OnMaxLogSize may cancel the entry; laBackupLog renames the log to the first free of .l0, .l1 and
// so on, and laClearLog or laBackupLog set startNew so LogWrite truncates and writes a fresh
// header.
bool TKitApplication::PrepareLog(bool& startNew) {
    startNew = false;
    std::error_code error;
    const auto size = std::filesystem::file_size(FLogName, error);
    if (LogMaxsize <= 100 || error || size <= static_cast<std::uintmax_t>(LogMaxsize)) return true;
    bool cancel = false;
    if (OnMaxLogSize) OnMaxLogSize(this, FLogName, cancel);
    if (cancel) return false;
    if (LogMaxAction == laBackupLog) {
        for (int n = 0;; ++n) {
            const std::string backup = ChangeFileExt(FLogName, ".l" + std::to_string(n));
            if (std::filesystem::exists(backup, error)) continue;
            std::filesystem::rename(FLogName, backup, error);
            break;
        }
    }
    startNew = LogMaxAction != laNone;
    return true;
}

// OnHeaderWrite may add lines between the details and the closing rule.
void TKitApplication::WriteHeader(std::vector<std::string>& lines) {
    lines.push_back("");
    lines.push_back("LogFile started: " + LocalTimeText("%Y-%m-%d %H:%M:%S"));
    lines.push_back("Application    : " + ApplicationTitle());
    lines.push_back("Path/ExeName   : " + ProgramFileName());
    if (!IsBlank(Version)) lines.push_back("Version        : " + Version);
    if (OnHeaderWrite) OnHeaderWrite(this, lines);
    lines.push_back(kStars);
    lines.push_back("");
    lines.push_back("Entries:");
}

void TKitApplication::LogWrite(const std::string& text) {
    bool startNew = false;
    if (!PrepareLog(startNew)) return;
    std::error_code error;
    // Truncates when the file is missing, when aoLogAlwaysClear is set and this is the run's first
    // write, or when PrepareLog asked for a new log.
    const bool rewrite = !std::filesystem::exists(FLogName, error) || ((Options & aoLogAlwaysClear) && FUpdate == 0) || startNew;
    std::vector<std::string> lines;
    if (startNew || (FUpdate == 0 && (Options & aoLogHeader))) WriteHeader(lines);
    if (text == "#Header") {
        WriteHeader(lines);
    } else if (text == "#Line") {
        lines.push_back(kStars);
    } else if (text == "#CR") {
        lines.push_back("");
    } else {
        // Only real entries advance the counter. LogMask is read letter by letter: '#', 't' and
        // 'd' add number, time and date when their options are set, 'l' the text, any other letter
        // nothing. With the default mask and options, entry 7 "Start" reads "00007: Start".
        ++FCounter;
        std::string entry;
        for (const char c : LogMask) {
            if (c == '#' && (Options & aoLogNr)) {
                char number[16];
                std::snprintf(number, sizeof number, "%.5d", FCounter);
                entry += std::string(number) + ": ";
            } else if (c == 't' && (Options & aoLogTime)) {
                entry += " [" + LocalTimeText("%H:%M:%S") + "]";
            } else if (c == 'd' && (Options & aoLogDate)) {
                entry += " [" + LocalTimeText("%Y-%m-%d") + "]";
            } else if (c == 'l') {
                entry += text;
            }
        }
        lines.push_back(entry);
    }
    std::ofstream file(FLogName, rewrite ? std::ios::trunc : std::ios::app);
    // An unopenable file loses the entry and leaves FUpdate at 0, so the next write still counts
    // as the run's first.
    if (!file) return;
    for (const std::string& line : lines) file << line << '\n';
    FUpdate = 1;
}

// The bitmap is filled white once; a new colour repaints only cells where x + y is odd, so even
// cells stay white. One bitmap is reused, so a reference from an earlier call shows the newest
// colour.
const plat::TBitmap& TKitApplication::GetBrushBitmap(plat::TColor color) {
    if (!FPatternBitmap) {
        FPatternBitmap = std::make_unique<plat::TBitmap>(8, 8);
        plat::TCanvas canvas(*FPatternBitmap);
        canvas.Brush.Color = plat::clWhite;
        canvas.FillRect({0, 0, 8, 8});
    }
    if (color != FLastColor) {
        plat::TCanvas canvas(*FPatternBitmap);
        canvas.Brush.Color = color;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((x + y) % 2 == 1) canvas.FillRect({x, y, x + 1, y + 1});
        FLastColor = color;
    }
    return *FPatternBitmap;
}

const plat::TBitmap& TKitApplication::PatternBitmap() {
    // Made once from the black checkerboard and kept apart from the coloured one.
    if (!FMonoPattern) FMonoPattern = std::make_unique<plat::TBitmap>(GetBrushBitmap(plat::clBlack));
    return *FMonoPattern;
}

// Null drops the bitmap, which makes CheckCustomWidth and CheckCustomHeight 0.
void TKitApplication::SetCheckBitmap(const plat::TBitmap* bitmap) {
    if (bitmap)
        FCheckBitmap = std::make_unique<plat::TBitmap>(*bitmap);
    else
        FCheckBitmap.reset();
}

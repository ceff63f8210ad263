#include "shell/KitApplication.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/ThemeServices.h"
#include "platform/shell/ObjectInfo.h"
#include "support/LoginManagerStandIn.h"
#include "support/ReadAll.h"
#include "support/TempUserFolders.h"

namespace {

TEST(KitApplication, TimerIdentifiersTakeTheLowestFreeSlot) {
    TempUserFolders folders("kitapp_timers");
    TKitApplication application;
    EXPECT_EQ(application.Timers()->MinInterval(), 50);
    // Identifiers start at 0xFD01, and each new timer takes the lowest one not in use.
    EXPECT_EQ(application.AddTimer(100, nullptr), 0xFD01);
    EXPECT_EQ(application.AddTimer(100, nullptr), 0xFD02);
    application.RemoveTimer(0xFD01);
    // Once 0xFD01 is removed it is free again, so it is handed out before 0xFD03.
    EXPECT_EQ(application.AddTimer(100, nullptr), 0xFD01);
    EXPECT_EQ(application.AddTimer(75, nullptr), 0);  // refused by the pool: no slot used
    // 0xFD01 and 0xFD02 are both taken again and the refused request used nothing, so this one
    // gets 0xFD03.
    EXPECT_EQ(application.AddTimer(50, nullptr), 0xFD03);
    application.RemoveTimer(0x0005);  // not one of the application's: ignored
    // Three timers: 0xFD01, 0xFD02 and 0xFD03. Removing an identifier outside the application's
    // range changed nothing.
    EXPECT_EQ(application.Timers()->Count(), 3);
}

// Against a stand-in login manager on a private bus: the policy's answer decides, and a refused
// request is never made.
TEST(KitApplication, QuitWindowsAsksTheLoginManagerWhichThePolicyMayRefuse) {
    TempUserFolders folders("kitapp_quit");
    TKitApplication application;
    struct Case {
        TKitExitCode code;
        bool accepted;
        std::vector<std::string> calls;
    };
    struct Policy {
        const char *powerOff, *reboot, *session;
        std::vector<Case> cases;
    };
    // "yes" makes the call with its interactive argument false, and "challenge" with it true. "no"
    // and "na" make no call and give false. A restart looks up the session and terminates it only
    // where the session answer is "yes".
    const Policy policies[] = {
        {"yes",
         "no",
         "yes",
         {{ecQuit, true, {"PowerOff false"}},
          {ecReboot, false, {}},
          {ecRestart, true, {"GetSessionByPID", "Terminate"}}}},
        {"challenge",
         "challenge",
         "none",
         {{ecQuit, true, {"PowerOff true"}},
          {ecReboot, true, {"Reboot true"}},
          {ecRestart, false, {"GetSessionByPID"}}}},
        {"na", "yes", "none", {{ecQuit, false, {}}, {ecReboot, true, {"Reboot false"}}}},
    };
    for (const Policy& policy : policies) {
        for (const Case& c : policy.cases) {
            SCOPED_TRACE(std::string(policy.powerOff) + " " + policy.reboot + " " + policy.session +
                         " code " + std::to_string(c.code));
            LoginManagerStandIn loginManager(policy.powerOff, policy.reboot, policy.session);
            EXPECT_EQ(application.QuitWindows(c.code), c.accepted);
            EXPECT_EQ(loginManager.Calls(), c.calls);
        }
    }
    // No login manager to ask.
    plat::LoginManagerBus nowhere("unix:path=/nonexistent/orvelle-bus");
    EXPECT_FALSE(application.QuitWindows(ecQuit));
}

TEST(KitApplication, UnicodeTitleIsTheTitleAsUtf16) {
    TempUserFolders folders("kitapp_title");
    TKitApplication application;
    const std::string before = plat::Application()->Title();
    application.SetUnicodeTitle(u"Zdjęcia 日本");
    // The UTF-16 title reaches the shared application title as UTF-8, and reading it back gives
    // the same UTF-16 text.
    EXPECT_EQ(plat::Application()->Title(), "Zdjęcia 日本");
    EXPECT_EQ(application.UnicodeTitle(), u"Zdjęcia 日本");
    // The process-wide title is restored, so later tests start from the same value.
    plat::Application()->SetTitle(before);
    EXPECT_EQ(application.MsgBox(), nullptr);
}

TEST(KitApplication, LoggedExceptionsNameTheirSender) {
    TempUserFolders folders("kitapp_exception");
    TKitApplication application;
    application.SetLogPrefix(ppFixed);
    application.SetLogName(folders.Config() + "/wyjatki");
    application.LogMask = "l";
    TKitIniCtrl named;
    named.Name = "Ustawienia";
    std::exception_ptr error;
    try {
        throw plat::Exception("Brak pliku");
    } catch (...) {
        error = std::current_exception();
    }
    application.LogException(error, named);
    application.LogException(error, TKitSender("TThumb"));
    application.LogException(nullptr, named);
    application.LogException(error, {});
    const std::string log = ReadAll(application.LogName());
    // Entries are read after the header line "Entries:\n", which is 9 characters long.
    const std::string entries = log.substr(log.find("Entries:\n") + 9);
    // The address of the exception object, as "%p" writes it.
    char address[32] = {};
    // The expected address is printed with %p, just as the log writes it, so the comparison does
    // not depend on how this platform formats pointers.
    std::snprintf(address, sizeof address, ", Address: %p", plat::ExceptionAddress(error));
    ASSERT_EQ(std::string(address).rfind(", Address: 0x", 0), 0u);
    // A named sender writes class, name and message. An unnamed sender writes its class alone. A
    // null exception leaves the message empty and has no address. An empty sender writes the
    // message alone.
    EXPECT_EQ(entries, "TKitIniCtrl (Name: Ustawienia): Brak pliku" + std::string(address) + "\n" +
                           "TThumb: Brak pliku" + address + "\n" + "TKitIniCtrl (Name: Ustawienia): \n" +
                           "Brak pliku" + address + "\n");
}

TEST(KitApplication, LogEntriesFollowTheMaskAfterTheHeader) {
    TempUserFolders folders("kitapp_log");
    TKitApplication application;
    application.SetLogPrefix(ppFixed);
    application.SetLogName(folders.Config() + "/dziennik");
    // The file name gets ".LOG" appended.
    EXPECT_EQ(application.LogName(), folders.Config() + "/dziennik.LOG");
    application.Version = "1.1";
    application.OnHeaderWrite = [](TKitApplication*, std::vector<std::string>& lines) { lines.push_back("Dodatek"); };
    application.LogWrite("pierwszy");
    application.LogWrite("#Line");
    application.LogWrite("drugi");
    const std::string log = ReadAll(application.LogName());
    const std::string stars(80, '*');
    EXPECT_EQ(log.rfind("\nLogFile started: ", 0), 0u) << log;
    // The header holds the version, then the lines from OnHeaderWrite, then a row of 80 stars.
    // After it come entries numbered from 00001. "#Line" writes a row of stars and takes no
    // number, so "drugi" is 00002.
    EXPECT_NE(log.find("Version        : 1.1\nDodatek\n" + stars + "\n\nEntries:\n00001: pierwszy\n" + stars +
                       "\n00002: drugi\n"),
              std::string::npos)
        << log;

    // A new run with aoLogAlwaysClear starts the file anew; without it entries are appended.
    TKitApplication second;
    second.SetLogPrefix(ppFixed);
    second.SetLogName(application.LogName());
    second.Options = aoLogNr | aoLogDate;
    second.LogMask = "l#";
    second.LogWrite("trzeci");
    const std::string appended = ReadAll(application.LogName());
    // The second object keeps the first run's text unchanged at the start of the file and adds its
    // entry after it.
    EXPECT_EQ(appended.substr(0, log.size()), log);
    EXPECT_EQ(appended.substr(log.size()), "trzeci00001: \n");
}

TEST(KitApplication, OversizedLogIsBackedUp) {
    TempUserFolders folders("kitapp_backup");
    TKitApplication application;
    application.SetLogPrefix(ppFixed);
    application.SetLogName(folders.Config() + "/d.log");
    application.Options = aoLogNr;
    application.LogMaxsize = 101;
    application.LogMaxAction = laBackupLog;
    // d.l0 already exists, so the backup must pick the next name, d.l1, and leave d.l0 untouched.
    std::ofstream(folders.Config() + "/d.l0") << "zajęte";
    for (int i = 0; i < 12; ++i) application.LogWrite("wpis numer " + std::to_string(i));
    EXPECT_EQ(ReadAll(folders.Config() + "/d.l0"), "zajęte");
    EXPECT_NE(ReadAll(folders.Config() + "/d.l1").find("wpis numer 0"), std::string::npos);
    // After the backup the log starts again with a fresh header.
    EXPECT_NE(ReadAll(application.LogName()).find("Entries:"), std::string::npos);
    // The header alone is longer than the limit, so every later write meets it; cancelling keeps
    // the log as it is.
    const std::string before = ReadAll(application.LogName());
    bool asked = false;
    // Setting cancel in the handler stops both the write and any backup.
    application.OnMaxLogSize = [&](TKitApplication*, const std::string&, bool& cancel) { asked = cancel = true; };
    application.LogWrite("nie zapisany");
    EXPECT_TRUE(asked);
    EXPECT_EQ(ReadAll(application.LogName()), before);
}

TEST(KitApplication, ThemeSwitchesFollowTheThemesAnswer) {
    TempUserFolders folders("kitapp_themes");
    TKitApplication application;
    EXPECT_FALSE(application.XPThemesSupported());  // no visual themes on Linux desktops
    EXPECT_FALSE(application.UseXPThemes());
    // The themes switch is process-wide and is turned off again at the end of the test.
    plat::SetThemesEnabledForTest(true);
    EXPECT_TRUE(application.UseXPThemes());
    application.SetUseXPThemes(false);
    EXPECT_FALSE(application.UseXPThemes());
    // The theme properties follow SetUseXPThemes: 0 when turned off, 3 when turned back on.
    EXPECT_EQ(plat::GetThemeAppProperties(), 0u);
    application.SetUseXPThemes(true);
    EXPECT_EQ(plat::GetThemeAppProperties(), 3u);
    plat::SetThemesEnabledForTest(false);
    EXPECT_FALSE(application.UseXPThemes());
}

// Counts the style-change events (the theme-changed message) a widget receives.
class StyleChanges : public QObject {
  public:
    explicit StyleChanges(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // The filter returns false, so the widget still gets every event it counts.
        Count += event->type() == QEvent::StyleChange ? 1 : 0;
        return false;
    }
    int Count = 0;
};

TEST(KitApplication, ThemeChangeReachesTheControlsOfVisibleForms) {
    TempUserFolders folders("kitapp_themechange");
    TKitApplication application;
    QWidget form;
    auto* control = new QWidget(&form);
    form.show();
    QWidget hidden;
    auto* hiddenControl = new QWidget(&hidden);
    StyleChanges formChanges(&form), controlChanges(control), hiddenChanges(hiddenControl);
    application.DoThemeChange();
    EXPECT_EQ(formChanges.Count, 1);
    EXPECT_EQ(controlChanges.Count, 1);
    // The hidden form was never shown, so its control is left out.
    EXPECT_EQ(hiddenChanges.Count, 0);
    application.SetUseXPThemesKitOnly(true);  // the library's controls only: the form is left alone
    application.DoThemeChange();
    EXPECT_EQ(formChanges.Count, 1);
    // The form's count stays at 1 while its control gets a second style change.
    EXPECT_EQ(controlChanges.Count, 2);
}

TEST(KitApplication, DefaultRegistryPathNamesCompanyTitleAndVersion) {
    TempUserFolders folders("kitapp_regpath");
    TKitApplication application;
    application.Company = "Orvelle";
    application.Version = "1.1";
    const std::string path = application.GetDefaultRegPath();
    EXPECT_EQ(path.rfind("Software\\Orvelle\\", 0), 0u);
    // The last five characters are the version between backslashes: "\1.1\".
    EXPECT_EQ(path.substr(path.size() - 5), "\\1.1\\");
    application.Company = "  ";
    // A company name made only of blanks does not go into the path.
    EXPECT_EQ(application.GetDefaultRegPath().rfind("Software\\Orvelle", 0), std::string::npos);
}

TEST(KitApplication, BrushBitmapIsACheckerboardOverWhite) {
    TempUserFolders folders("kitapp_brush");
    TKitApplication application;
    const QImage& image = application.GetBrushBitmap(0x0000FF).Image();
    ASSERT_EQ(image.width(), 8);
    // Cells where x + y is even are white, and the rest have the given colour.
    EXPECT_EQ(plat::toTColor(image.pixelColor(0, 0)), plat::clWhite);
    EXPECT_EQ(plat::toTColor(image.pixelColor(1, 0)), 0x0000FFu);
    EXPECT_EQ(plat::toTColor(image.pixelColor(0, 1)), 0x0000FFu);
    EXPECT_EQ(plat::toTColor(image.pixelColor(1, 1)), plat::clWhite);
    EXPECT_GT(application.CheckDefWidth(), 0);
    EXPECT_GT(application.CheckDefHeight(), 0);
}

// Starts an instance holder (a tool that makes the application object as the program does) and
// reads what its previous-instance check saw.
class Holder {
  public:
    explicit Holder(const TempUserFolders& folders) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folders.Runtime()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        FProcess.setProcessEnvironment(env);
        FProcess.start(QString(ORVELLE_BIN_DIR) + "/instance_holder", QStringList());
        if (!FProcess.waitForStarted(60000)) return;
        // Waits, up to 60 s for each read, for one whole line of three fields: previous-running
        // flag, previous window and process id.
        while (!FProcess.canReadLine() && FProcess.waitForReadyRead(60000)) {
        }
        const QStringList fields = QString::fromUtf8(FProcess.readLine()).trimmed().split(' ');
        // Anything other than three fields leaves Pid at 0, which the test takes to mean the
        // holder did not start.
        if (fields.size() == 3) {
            PrevRunning = fields[0] == "1";
            PrevWindow = fields[1].toUInt();
            Pid = fields[2].toUInt();
        }
    }
    ~Holder() { Stop(); }
    void Stop() {
        // The state check makes Stop harmless when called twice, first by the test and then by the
        // destructor.
        if (FProcess.state() == QProcess::NotRunning) return;
        // The holder is sent one line and then end of input, and is waited for for up to 60 s.
        FProcess.write("\n");
        FProcess.closeWriteChannel();
        FProcess.waitForFinished(60000);
    }
    bool PrevRunning = false;
    std::uint32_t PrevWindow = 0;
    std::uint32_t Pid = 0;

  private:
    QProcess FProcess;
};

TEST(KitApplication, SecondInstanceSeesTheFirst) {
    TempUserFolders folders("kitapp_instances");
    Holder first(folders);
    ASSERT_NE(first.Pid, 0u) << "the instance holder did not start: build the instance_holder tool";
    EXPECT_FALSE(first.PrevRunning);
    {
        Holder second(folders);
        ASSERT_NE(second.Pid, 0u);
        EXPECT_TRUE(second.PrevRunning);
        // The previous window the second holder reports is the first holder's process id.
        EXPECT_EQ(second.PrevWindow, first.Pid);
    }
    first.Stop();
    // Once the first holder has stopped, a new one finds no earlier instance.
    Holder after(folders);  // the first has gone: nobody earlier runs
    EXPECT_FALSE(after.PrevRunning);
}

}  // namespace

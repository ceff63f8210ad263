#include "browser/MainWindow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/AppCommons.h"
#include "app/MySettings.h"
#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "support/TempPath.h"

TEST(MainWindow, DesignedFrame) {
    TMainWnd window(nullptr);
    EXPECT_EQ(window.ClientWidth(), 1002);
    EXPECT_EQ(window.ClientHeight(), 660);
    EXPECT_EQ(plat::WidgetOf(&window)->windowTitle(), "Orvelle 1.1");
    EXPECT_EQ(plat::WidgetOf(&window)->font().pixelSize(), 13);
}

TEST(MainWindow, ClosingTheMainFormEndsTheMessageLoop) {
    TMainWnd* window = nullptr;
    plat::Application()->CreateForm<TMainWnd>(window);
    ASSERT_EQ(plat::Application()->MainForm(), window);
    QMetaObject::invokeMethod(
        window, [window] { window->Close(); }, Qt::QueuedConnection);
    EXPECT_EQ(plat::Application()->Run(), 0);  // returns, and frees the windows
    EXPECT_EQ(plat::Application()->MainForm(), nullptr);
}

TEST(MainWindow, ClosingWritesTheSettingsFile) {
    const std::string iniFile = TempPath("zorv.ini");
    const std::string programIni = MyApp()->FIniFile;
    MyApp()->FIniFile = iniFile;
    AppSettings = std::make_unique<MySettings>();
    AppSettings->InitialPhotoDir = "/home/ola/Zdjęcia/";
    AppSettings->Login = "ola";
    AppSettings->Password = "zażółć";
    AppSettings->LastUpdate = MyApp()->FVersionSign;
    {
        TMainWnd window(nullptr);
        window.Show();
        window.Close();
    }
    AppSettings.reset();
    MyApp()->FIniFile = programIni;

    std::ifstream in(iniFile);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "[GENERAL]\nInitialPhotoDir=/home/ola/Zdjęcia/\nLogin=ola\nPassword=zażółć\nLastUpdate=KTW204ZEN77\n");
    std::remove(iniFile.c_str());
}

/*
 * Tests program start-up. ProgramRun launches the built program with a chosen strconv library
 * path, and Probe() lists the boxes and windows it showed as tab-separated lines. Without a
 * loadable library, or with one lacking its base64decode entry point, the program shows one error
 * box, exits with 1 and writes no ini file. With the library it opens the main window and keeps
 * running. WinMain, given a form-creating function that throws, shows the exception's text in an
 * error box and returns 1.
 */
#include "app/Startup.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <stdexcept>

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "support/ProgramRun.h"

TEST(Startup, WithoutAUsableStrconvLibraryItShowsTheErrorAndExitsWithOne) {
    const QString bin = ORVELLE_BIN_DIR;
    struct Case {
        const char* what;
        QString library;
    };
    const Case cases[] = {{"library missing", ""},
                          {"entry point missing", bin + "/strconv-without-base64decode/libstrconv.so"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run(c.library);
        // waitForFinished returns false after 60000 ms, so a hanging program fails the assertion
        // instead of hanging the test.
        ASSERT_TRUE(run.FProcess.waitForFinished(60000));
        EXPECT_EQ(run.FProcess.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.FProcess.exitCode(), 1);
        EXPECT_EQ(run.Probe(), QStringList{"box\tOrvelle\t16\tNie można zainicjować strconv.dll"});
        EXPECT_FALSE(QFile::exists(run.Dir() + "/zorv.ini"));
    }
}

TEST(Startup, WithTheLibraryTheMainWindowFrameOpens) {
    ProgramRun run(QString(ORVELLE_BIN_DIR) + "/libstrconv.so");
    ASSERT_TRUE(run.WaitForProbe("window\t")) << run.FProcess.readAllStandardError().toStdString();
    EXPECT_EQ(run.Probe(), QStringList{"window\tOrvelle 1.1"});  // no box, one window
    EXPECT_EQ(run.FProcess.state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(run.Dir() + "/zorv.ini"));
}

TEST(Startup, AnExceptionThatEscapesIsShownWithItsOwnTextAndEndsWithOne) {
    struct Case {
        std::function<void()> createForms;
        const char* text;
    };
    const Case cases[] = {
        {[] { throw plat::Exception("Brak okna"); }, "Brak okna."},
        {[] { throw std::runtime_error("Brak pamięci"); }, "Brak pamięci."},
        {[] { throw 7; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        plat::MessageBoxScript script;
        // The box text is the exception's message with a full stop added; a thrown value that is
        // no exception gives an empty text.
        EXPECT_EQ(WinMain(c.createForms), 1);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].Text, c.text);
        EXPECT_EQ(script.Boxes()[0].Caption, "Orvelle 1.1");
        EXPECT_EQ(script.Boxes()[0].Flags, plat::MB_OK | plat::MB_ICONERROR);
    }
    // Start-up ran before the windows: hint pause set, TIFF warnings silenced.
    EXPECT_EQ(plat::Application()->HintPause(), 250);
    // TIFFSetWarningHandler returns the handler it replaces, so a null result shows start-up had
    // removed the warning handler.
    EXPECT_EQ(TIFFSetWarningHandler(nullptr), nullptr);
    // Clears InitProc on the shared application object so later tests in this process do not run
    // it.
    plat::Application()->InitProc = nullptr;
}

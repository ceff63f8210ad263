// Start-up loads the cached price list beside the program without a word, whatever lies there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "support/ProgramRun.h"

TEST(CachedPriceListStartup, AMissingEmptyBrokenOrSpecialFileShowsNothing) {
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
    };
    // Each case prepares the cached list's path before start-up. The pipe is a FIFO with no
    // writer, and opening it for reading blocks, so start-up must not wait on it.
    const Case cases[] = {
        {"missing", [](const QString&) {}},
        {"empty", [](const QString& path) { ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly)); }},
        {"broken",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("<pricelist><formats><format id=\"1015\" price=\"0.50\"");
         }},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
        {"a pipe", [](const QString& path) { ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The callback gets the run's folder and places the case's file at pricelist.xml in it.
        ProgramRun run(QString(ORVELLE_BIN_DIR) + "/libstrconv.so",
                       [&](const QString& dir) { c.make(dir + "/pricelist.xml"); });
        ASSERT_TRUE(run.WaitForProbe("window\t")) << run.FProcess.readAllStandardError().toStdString();
        // The window is the only probe line, so no box came before it, and the program must still
        // be running afterwards.
        EXPECT_EQ(run.Probe(), QStringList{"window\tOrvelle 1.1"});  // no box before the main window
        EXPECT_EQ(run.FProcess.state(), QProcess::Running);
    }
}

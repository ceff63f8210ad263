#pragma once
// The built program copied into a program directory of its own and run off-screen, with the test
// probe recording its message boxes and windows.
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

class ProgramRun {
  public:
    // strconvBuild: the text-conversion library to put beside the program ("" for none);
    // prepare runs on the program directory before the program starts.
    explicit ProgramRun(const QString& strconvBuild, const std::function<void(const QString& dir)>& prepare = {}) {
        const QString program = Dir() + "/orvelle";
        QFile::copy(QString(ORVELLE_BIN_DIR) + "/orvelle", program);
        if (!strconvBuild.isEmpty()) QFile::copy(strconvBuild, Dir() + "/libstrconv.so");
        if (prepare) prepare(Dir());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ORVELLE_TEST_PROBE", Dir() + "/probe.txt");
        FProcess.setProcessEnvironment(env);
        FProcess.setProgram(program);
        FProcess.start();
        FProcess.waitForStarted();
    }
    ~ProgramRun() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    QString Dir() const { return FDir.path(); }
    QStringList Probe() const {
        QFile file(Dir() + "/probe.txt");
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Waits until the probe has a line starting with `prefix`.
    bool WaitForProbe(const QString& prefix) {
        for (int i = 0; i < 300; ++i) {
            for (const QString& line : Probe())
                if (line.startsWith(prefix)) return true;
            QThread::msleep(100);
        }
        return false;
    }
    QProcess FProcess;

  private:
    QTemporaryDir FDir;
};

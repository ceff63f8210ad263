/*
 * Runs the FTP test script under python3 as a child process, passing it a temporary control folder
 * and a temporary home folder; the script's first output line is the port it listens on. SetFault
 * writes into the control folder's mode file, Log reads the commands back from its log file, and
 * Tree lists what clients left under the home. ClosedPort finds a loopback port with nothing
 * listening.
 */
#include "support/FtpTestServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace {

const char kPython[] = "/usr/bin/python3";
const char kScript[] = ORVELLE_TEST_DATA_DIR "/../support/ftp_server.py";

}  // namespace

FtpTestServer::FtpTestServer() {
    if (!QFileInfo(kPython).isExecutable())
        ADD_FAILURE() << kPython << " is missing: run scripts/install-deps.sh (package python3)";
    FProcess.setProgram(kPython);
    FProcess.setArguments({kScript, FControl.path(), FHome.path()});
    FProcess.start();
    // Up to 20 seconds for the first line; returning here leaves FPort at 0, which Port() then
    // reports.
    if (!FProcess.waitForStarted() || !FProcess.waitForReadyRead(20000)) {
        ADD_FAILURE() << "the test FTP server did not start (package python3-pyftpdlib, see scripts/install-deps.sh): "
                      << FProcess.readAllStandardError().toStdString();
        return;
    }
    // A line that is not a number makes toInt return 0, which counts as a failed start below.
    FPort = FProcess.readLine().trimmed().toInt();
    if (FPort == 0)
        ADD_FAILURE() << "the test FTP server did not start (package python3-pyftpdlib, see scripts/install-deps.sh): "
                      << FProcess.readAllStandardError().toStdString();
}

FtpTestServer::~FtpTestServer() {
    // The child is killed and waited for in the body, so it has exited before the QTemporaryDir
    // members remove its folders.
    FProcess.kill();
    FProcess.waitForFinished();
}

void FtpTestServer::SetFault(const std::string& fault) {
    // Written beside and renamed, so the server never reads half a file.
    const QString path = FControl.path() + "/mode";
    QFile file(path + ".new");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(fault + "\n"));
    file.close();
    // A failing ASSERT returns from SetFault only; the calling test keeps running.
    ASSERT_EQ(std::rename((path + ".new").toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
}

std::vector<std::string> FtpTestServer::Log() const {
    QFile file(FControl.path() + "/log");
    std::vector<std::string> lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) lines.push_back(line.trimmed().toStdString());
    return lines;
}

std::vector<std::string> FtpTestServer::Tree() const {
    std::vector<std::string> paths;
    const QString home = FHome.path() + "/";
    QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // mid drops the home prefix with its slash, so a folder home/a becomes "a/" once the
        // suffix below is added.
        std::string relative = info.filePath().mid(home.size()).toStdString();
        if (info.isDir()) relative += "/";
        paths.push_back(relative);
    }
    // QDirIterator gives no set order, so the list is sorted to compare equal across runs.
    std::sort(paths.begin(), paths.end());
    return paths;
}

int ClosedPort() {
    // The port was free a moment ago and nothing of ours listens on it now.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks bind for port 0, so the system picks a free port and getsockname
    // reads it back; closing the socket leaves the port free with nothing listening.
    const bool bound = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (probe >= 0) ::close(probe);
    EXPECT_TRUE(bound) << "no free port on 127.0.0.1";
    // When binding fails the address still holds port 0, and that is returned.
    return ntohs(address.sin_port);
}

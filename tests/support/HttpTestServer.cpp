/*
 * Starts the HTTP test script under python3 with a temporary control folder plus the caller's
 * options, reads its port from the first output line, and kills it on destruction; SetMode and
 * Requests reach it only through files in that folder.
 */
#include "support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

const char kPython[] = "/usr/bin/python3";
const char kScript[] = ORVELLE_TEST_DATA_DIR "/../support/http_server.py";

}  // namespace

HttpTestServer::HttpTestServer(const QStringList& options) {
    if (!QFileInfo(kPython).isExecutable())
        ADD_FAILURE() << kPython << " is missing: run scripts/install-deps.sh (package python3)";
    FProcess.setProgram(kPython);
    FProcess.setArguments(QStringList{kScript, FControl.path()} + options);
    FProcess.start();
    if (!FProcess.waitForStarted() || !FProcess.waitForReadyRead(20000)) {
        ADD_FAILURE() << "the test HTTP server did not start: " << FProcess.readAllStandardError().toStdString();
        return;
    }
    // No check follows, so a line that is not a number silently leaves FPort at 0.
    FPort = FProcess.readLine().trimmed().toInt();
}

HttpTestServer::~HttpTestServer() {
    FProcess.kill();
    FProcess.waitForFinished();
}

void HttpTestServer::SetMode(const std::string& mode, const std::string& body) {
    // Written beside and renamed, so the server never reads half a file.
    const QString path = FControl.path() + "/mode";
    QFile file(path + ".new");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The mode is the first line and the body follows unchanged, so a body may span several lines.
    file.write(QByteArray::fromStdString(mode + "\n" + body));
    file.close();
    ASSERT_EQ(std::rename((path + ".new").toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
}

std::vector<std::string> HttpTestServer::Requests() const {
    QFile file(FControl.path() + "/requests");
    std::vector<std::string> lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) lines.push_back(line.toStdString());
    return lines;
}

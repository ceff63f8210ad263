#include "support/LoginManagerStandIn.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

const char kScript[] = ORVELLE_TEST_DATA_DIR "/../support/login_manager.py";

}  // namespace

LoginManagerStandIn::LoginManagerStandIn(const std::string& powerOff, const std::string& reboot,
                                         const std::string& session) {
    // Its socket lies in the stand-in's own folder, which goes with it: killed, the bus leaves it behind.
    FBus.start("dbus-daemon", {"--session", "--nofork", "--print-address", "--address=unix:dir=" + FFolder.path()});
    if (!FBus.waitForStarted() || !FBus.waitForReadyRead(20000)) {
        ADD_FAILURE() << "the private message bus did not start (package dbus, see scripts/install-deps.sh)";
        return;
    }
    // With --print-address the daemon's first output line is the bus address.
    const QString address = QString::fromUtf8(FBus.readLine()).trimmed();
    FService.start("/usr/bin/python3",
                   {kScript, address, FFolder.filePath("calls"), QString::fromStdString(powerOff),
                    QString::fromStdString(reboot), QString::fromStdString(session)});
    if (!FService.waitForStarted() || !FService.waitForReadyRead(20000) ||
        !FService.readLine().startsWith("ready")) {
        ADD_FAILURE() << "the stand-in login manager did not start (package python3-dbus, see "
                         "scripts/install-deps.sh): "
                      << FService.readAllStandardError().toStdString();
        return;
    }
    // Made last, so after any failed step above FSeam stays null.
    FSeam = std::make_unique<plat::LoginManagerBus>(address.toStdString());
}

LoginManagerStandIn::~LoginManagerStandIn() {
    // The seam goes first, so its connection is dropped while the bus still runs.
    FSeam.reset();
    // The service is stopped before the bus, the reverse of the start order.
    for (QProcess* process : {&FService, &FBus}) {
        process->kill();
        process->waitForFinished();
    }
}

std::vector<std::string> LoginManagerStandIn::Calls() const {
    QFile file(FFolder.filePath("calls"));
    std::vector<std::string> lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) lines.push_back(line.toStdString());
    return lines;
}

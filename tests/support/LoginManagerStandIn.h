#pragma once
// A private message bus (dbus-daemon with the session configuration, started for the life of this
// object) with a stand-in login manager on it (tests/support/login_manager.py, run by
// /usr/bin/python3 with python3-dbus), and the platform layer pointed at it. The machine's own
// system bus is never touched.
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/LoginManager.h"

class LoginManagerStandIn {
  public:
    // What the login manager answers to "may this user power off / reboot" ("yes", "no",
    // "challenge", "na"), and whether the caller has a session ("yes" or "none").
    LoginManagerStandIn(const std::string& powerOff, const std::string& reboot, const std::string& session);
    ~LoginManagerStandIn();

    // The calls the login manager received, one line each ("PowerOff false", "Terminate").
    std::vector<std::string> Calls() const;

  private:
    QTemporaryDir FFolder;
    QProcess FBus;
    QProcess FService;
    std::unique_ptr<plat::LoginManagerBus> FSeam;
};

#pragma once
// The test FTP server (tests/support/ftp_server.py, Debian's pyftpdlib run by /usr/bin/python3)
// started on a free port of 127.0.0.1 with a temporary home for the life of this object. One
// account: Login / Password. SetFault chooses a fault to play (see the script); Log lists the
// commands the server received.
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

class FtpTestServer {
  public:
    FtpTestServer();
    ~FtpTestServer();

    static constexpr const char* Login = "jan";
    static constexpr const char* Password = "tajne";

    // "refuse-stor 1", "drop-after-cwd 3", ...; an empty text plays no fault.
    void SetFault(const std::string& fault);
    std::vector<std::string> Log() const;
    // The account's home folder, with a trailing "/".
    std::string Home() const { return FHome.path().toStdString() + "/"; }
    int Port() const { return FPort; }
    std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(FPort); }
    // Every file and folder under the home, as paths relative to it ("a/", "a/b.jpg"), sorted.
    std::vector<std::string> Tree() const;

  private:
    QTemporaryDir FControl;
    QTemporaryDir FHome;
    QProcess FProcess;
    int FPort = 0;
};

// A port of 127.0.0.1 on which nothing listens.
int ClosedPort();

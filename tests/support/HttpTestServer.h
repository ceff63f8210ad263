#pragma once
// The test HTTP server (tests/support/http_server.py) started on a free port of 127.0.0.1 for the
// life of this object. SetMode chooses how it answers the
// next requests (see the script for the modes); Requests lists the request targets it has seen.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

class HttpTestServer {
  public:
    // options: the script's own options, "--lab-update fail" for one.
    explicit HttpTestServer(const QStringList& options = {});
    ~HttpTestServer();

    // "file pricelist-lab.xml", "status 404", "stall", ...; body is the answer of the "body" mode.
    void SetMode(const std::string& mode, const std::string& body = "");
    std::vector<std::string> Requests() const;
    int Port() const { return FPort; }
    std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(FPort); }
    std::string Url(const std::string& path) const { return "http://" + HostAndPort() + path; }

  private:
    QTemporaryDir FControl;
    QProcess FProcess;
    int FPort = 0;
};

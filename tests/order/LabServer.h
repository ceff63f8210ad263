#pragma once
// The lab's services for the ordering tests: the test HTTP server, or an FTP host of the test,
// with the program's service constants pointed at them while the object lives.
#include <string>

#include "app/AppCommons.h"
#include "platform/ServiceHosts.h"
#include "support/HttpTestServer.h"

class LabServer : public HttpTestServer {
  public:
    LabServer() : FHosts(plat::ServiceHosts{HostAndPort(), "127.0.0.1"}) { InitSharedConstants(); }

  private:
    // Declared first, so it runs last: the constants go back to the compiled-in hosts.
    struct RebuildConstants {
        ~RebuildConstants() { InitSharedConstants(); }
    } FRebuild;
    plat::ScopedServiceHostsForTest FHosts;
};

// The FTP host pointed at a server of the test (or at a port where nothing listens).
class FtpHostForTest {
  public:
    explicit FtpHostForTest(const std::string& hostAndPort) : FHosts(plat::ServiceHosts{"127.0.0.1:1", hostAndPort}) {
        InitSharedConstants();
    }

  private:
    struct RebuildConstants {
        ~RebuildConstants() { InitSharedConstants(); }
    } FRebuild;
    plat::ScopedServiceHostsForTest FHosts;
};

#pragma once
// The lab's web service for the ordering tests: the test HTTP server, with the program's service
// constants pointed at it while this object lives.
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

#pragma once
// The lab's services for the ordering tests: the test HTTP server, or an FTP host of the test,
// with the program's service constants pointed at them while the object lives.
#include <chrono>
#include <ctime>
#include <string>

#include "app/AppCommons.h"
#include "platform/Clock.h"
#include "platform/ServiceHosts.h"
#include "support/HttpTestServer.h"

class LabServer : public HttpTestServer {
  public:
    explicit LabServer(const QStringList& options = {})
        : HttpTestServer(options), FHosts(plat::ServiceHosts{HostAndPort(), "127.0.0.1"}) {
        InitSharedConstants();
    }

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

// A moment of the local calendar, as the clock of the test hands it to the order's naming.
inline plat::TWallTime LocalMoment(int year, int month, int day, int hour, int minute, int second,
                                   int millisecond) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(millisecond);
}

#pragma once
// Test seam for the lab's service hosts. The program's hosts are compiled in; tests point them at
// servers of their own on 127.0.0.1 (a host may then carry ":port") and rebuild the service
// constants with InitSharedConstants.
#include <optional>
#include <string>

namespace plat {

struct ServiceHosts {
    std::string WebHost;  // host of the price-list and update endpoints
    std::string FtpHost;  // host of the order upload
};

// The hosts a test has set, or nothing in the program.
const std::optional<ServiceHosts>& ServiceHostsOverride();

// Sets the hosts while this object lives.
class ScopedServiceHostsForTest {
  public:
    explicit ScopedServiceHostsForTest(ServiceHosts hosts);
    ~ScopedServiceHostsForTest();
    ScopedServiceHostsForTest(const ScopedServiceHostsForTest&) = delete;
    ScopedServiceHostsForTest& operator=(const ScopedServiceHostsForTest&) = delete;

  private:
    std::optional<ServiceHosts> FPrevious;
};

}  // namespace plat

/*
 * A function-local static holds the override. Each scoped object saves the earlier value and
 * restores it, so nested scopes unwind in order.
 */
#include "platform/ServiceHosts.h"

#include <utility>

namespace plat {
namespace {

std::optional<ServiceHosts>& Override() {
    static std::optional<ServiceHosts> hosts;
    return hosts;
}

}  // namespace

const std::optional<ServiceHosts>& ServiceHostsOverride() { return Override(); }

ScopedServiceHostsForTest::ScopedServiceHostsForTest(ServiceHosts hosts) : FPrevious(Override()) {
    Override() = std::move(hosts);
}

ScopedServiceHostsForTest::~ScopedServiceHostsForTest() { Override() = FPrevious; }

}  // namespace plat

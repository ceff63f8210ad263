#include "platform/Processors.h"

#include <sched.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace plat {

namespace {

// The processors of the affinity mask; the machine's count when the mask cannot be read.
unsigned AffinityCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cgroup folder of the process for the controller (empty: the unified hierarchy), from
// /proc/self/cgroup ("hierarchy:controllers:path" lines, controllers separated by commas).
std::optional<std::string> CgroupPath(const std::string& controller) {
    std::istringstream lines(FileText("/proc/self/cgroup"));
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const bool match = controller.empty()
                               ? line.compare(0, first, "0") == 0 && controllers.empty()
                               : ("," + controllers + ",").find("," + controller + ",") != std::string::npos;
        if (match) return line.substr(second + 1);
    }
    return std::nullopt;
}

// The quota of the unified hierarchy, else of cgroup v1's cpu controller.
std::optional<unsigned> QuotaCount() {
    if (const std::optional<std::string> path = CgroupPath("")) {
        if (auto count = ProcessorsOfQuota(FileText("/sys/fs/cgroup" + *path + "/cpu.max"))) return count;
    }
    if (const std::optional<std::string> path = CgroupPath("cpu")) {
        const std::string folder = "/sys/fs/cgroup/cpu" + *path;
        return ProcessorsOfQuota(FileText(folder + "/cpu.cfs_quota_us") + " " +
                                 FileText(folder + "/cpu.cfs_period_us"));
    }
    return std::nullopt;
}

// A whole number at the start of the text (after blanks), which then loses it.
std::optional<long long> TakeNumber(std::string_view& text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{}) return std::nullopt;
    text.remove_prefix(size_t(end - text.data()));
    return value;
}

}  // namespace

std::optional<unsigned> ProcessorsOfQuota(std::string_view quotaAndPeriod) {
    const std::optional<long long> quota = TakeNumber(quotaAndPeriod);
    const std::optional<long long> period = TakeNumber(quotaAndPeriod);
    if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
    return unsigned(std::max(1LL, (*quota + *period - 1) / *period));
}

unsigned UsableProcessorCount() {
    static const std::optional<unsigned> quota = QuotaCount();
    const unsigned affinity = std::max(1u, AffinityCount());
    return quota ? std::min(affinity, *quota) : affinity;
}

}  // namespace plat
